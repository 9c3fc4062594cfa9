// The view settings of the file list: the starname filter, whether a filter
// is on, and the sort key with its sort line.
#include <cstdio>
#include <cstring>

#include "browser/browser.h"
#include "platform/wfc/wfc.h"
#include "shell/attributes.h"
#include "shell/date_range.h"
#include "shell/draw.h"
#include "shell/screen_layout.h"

namespace {

char starname[starname_filter_size] = "*.*";
int filter = 0;
SortKey order = SortKey::extension;

constexpr int end_text_col = 28;

}  // namespace

const char* starname_filter() { return starname; }

// The flag is recomputed after the text is stored and uppercased. A change of the date range alone
// does not pass through here and needs its own call to update_filter_on.
void set_starname_filter(const char* text)
{
    std::snprintf(starname, sizeof starname, "%s", text ? text : "");
    upper_st(starname);
    update_filter_on();
}

int filter_on() { return filter; }

void update_filter_on()
{
    // Either filter is enough: "*.TXT" with the default range gives 1, and "*.*" gives 0 only
    // while the range is the default one.
    filter = (std::strcmp(starname, "*.*") != 0 || !date_range_is_default()) ? 1 : 0;
}

SortKey sort_key() { return order; }
namespace {

// The sort line's label of the order in force.
void show_sort_label()
{
    Window* w = sort_line_window();
    mv_csr(0, 0, w);
    switch (order) {
    case SortKey::extension:
        cl_wn(w);
        if (!date_range_is_default()) {
            mv_csr(0, end_text_col, w);
            write_in_attr(ATTR_MARK, range_end_text(), w);
        }
        break;
    case SortKey::date:
        write_in_attr(ATTR_MARK, " Date/Time Sort   ", w);
        break;
    case SortKey::base_name:
        write_in_attr(ATTR_MARK, " Basename sort   ", w);
        break;
    }
}

}  // namespace

// The sort line follows, so that it never names an order not in force.
void set_sort_key(SortKey key)
{
    if (key == order) return;
    order = key;
    show_sort_label();
}

void next_sort_key()
{
    order = order == SortKey::base_name ? SortKey::extension
            : order == SortKey::extension ? SortKey::date
                                          : SortKey::base_name;
    show_sort_label();
    list_files();
}
