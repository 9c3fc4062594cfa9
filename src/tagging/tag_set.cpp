// The tag lists of the directory lines, their index by name and the totals.
#include "tagging/tag_set.h"

#include <cstring>
#include <string_view>
#include <unordered_map>

#include "browser/browser.h"
#include "shell/far_heap.h"

namespace {

// What DirLine::tags points to while a line holds tags.
struct TagList {
    TagEntry* head = nullptr;
    // An entry has to leave the index before it is freed, and its name must not change while it is
    // listed, or the keys would no longer hold.
    std::unordered_map<std::string_view, TagEntry*> index;  // views of the entries' names
};

TagTotals totals;

TagList* list_of(int line)
{
    DirLine* l = dir_line(line);
    return l ? static_cast<TagList*>(l->tags) : nullptr;
}

// Number -> line of the lines built so far, for the tree in place now.
struct NumberIndex {
    unsigned generation = 0;
    bool valid = false;
    int upto = -1;          // lines 0 .. upto are in `lines`
    bool complete = false;  // the tree has no line after upto
    std::unordered_map<std::uint16_t, int> lines;
};
NumberIndex numbers;

void note_line(int n)
{
    const DirLine* line = dir_line(n);
    // emplace keeps the first line when a number occurs twice. Spacers are not entered, but upto
    // still moves past them.
    if (line && line->state != dir_spacer) numbers.lines.emplace(line->number, n);
    numbers.upto = n;
}

}  // namespace

char tag_mark(int line) { return list_of(line) ? '+' : ' '; }

TagEntry* first_tag(int line)
{
    TagList* list = list_of(line);
    return list ? list->head : nullptr;
}

TagEntry* find_tag(int line, const char* name)
{
    TagList* list = list_of(line);
    if (list == nullptr) return nullptr;
    auto found = list->index.find(std::string_view(name));
    return found == list->index.end() ? nullptr : found->second;
}

TagEntry* add_tag(int line, const char* name)
{
    DirLine* l = dir_line(line);
    const std::size_t length = std::strlen(name);
    // The longest name is 8 + 1 + 3 = 12 characters, which leaves room in the 14-byte field for
    // the closing zero. The checks come before any allocation, so a refused name changes nothing.
    if (l == nullptr || length == 0 || length > 12 || find_tag(line, name)) return nullptr;
    TagList* list = static_cast<TagList*>(l->tags);
    if (list == nullptr) {
        list = new TagList;
        l->tags = list;
    }
    // far_alloc only supplies memory, so the entry is constructed in place. That also zeroes name,
    // which gives the copied characters their end.
    auto* entry = new (far_alloc(sizeof(TagEntry))) TagEntry;
    std::memcpy(entry->name, name, length);
    entry->next = list->head;
    if (list->head) list->head->prev = entry;
    list->head = entry;
    // The key views the entry's own copy, because the caller's text may not outlive this call.
    list->index.emplace(std::string_view(entry->name, length), entry);
    return entry;
}

// Call this once per entry: a second call would add to the totals again, while the entry remembers
// only the last amounts. A migrated file of 5000 bytes adds 1 and 5000 to the overall totals and
// the same to the migrated ones.
void count_tag(TagEntry* entry, std::int64_t bytes, TagShare share)
{
    entry->counted = true;
    entry->bytes = bytes;
    entry->share = share;
    totals.count += 1;
    totals.bytes += bytes;
    if (share == TagShare::migrated) {
        totals.migrated_count += 1;
        totals.migrated_bytes += bytes;
    } else if (share == TagShare::deleted) {
        totals.deleted_count += 1;
        totals.deleted_bytes += bytes;
    }
}

TagEntry* remove_tag(int line, TagEntry* entry)
{
    DirLine* l = dir_line(line);
    TagList* list = l ? static_cast<TagList*>(l->tags) : nullptr;
    if (list == nullptr || entry == nullptr) return nullptr;
    TagEntry* following = entry->next;
    // An entry that was never counted added nothing, so nothing is taken off for it.
    if (entry->counted) {
        totals.count -= 1;
        totals.bytes -= entry->bytes;
        if (entry->share == TagShare::migrated) {
            totals.migrated_count -= 1;
            totals.migrated_bytes -= entry->bytes;
        } else if (entry->share == TagShare::deleted) {
            totals.deleted_count -= 1;
            totals.deleted_bytes -= entry->bytes;
        }
    }
    if (entry->prev)
        entry->prev->next = entry->next;
    else
        list->head = entry->next;
    if (entry->next) entry->next->prev = entry->prev;
    // The index reads the name through its view, so this has to come before the entry is
    // destroyed.
    list->index.erase(std::string_view(entry->name));
    entry->~TagEntry();
    far_free(entry);
    // An empty list must not stay behind, because tag_mark shows a plus for any line that has one.
    if (list->head == nullptr) {
        delete list;
        l->tags = nullptr;
    }
    return following;
}

void remove_all_tags()
{
    // The loop goes on from remove_tag's result, since e is already freed by then.
    for (int n = 0; n <= last_tree_line(); ++n)
        for (TagEntry* e = first_tag(n); e;) e = remove_tag(n, e);
}

const TagTotals& tag_totals() { return totals; }
// Entries keep their own amounts, so a reset while counted ones remain would let later removals
// take the totals below 0.
void reset_tag_totals() { totals = TagTotals{}; }

int line_of_number(std::uint16_t number)
{
    // The index starts over when the tree has been replaced or now ends before the last line
    // indexed, as its line numbers may no longer hold.
    if (!numbers.valid || numbers.generation != tree_generation() || numbers.upto > last_tree_line()) {
        numbers = NumberIndex{};
        numbers.valid = true;
        numbers.generation = tree_generation();
    }
    while (numbers.upto < last_tree_line()) note_line(numbers.upto + 1);
    auto found = numbers.lines.find(number);
    if (found != numbers.lines.end()) return found->second;
    while (!numbers.complete) {
        const int n = numbers.upto + 1;
        if (n >= tree_max_lines) {
            numbers.complete = true;
            break;
        }
        tree_line(n);
        // The tree did not grow to line n, so it has ended. complete remembers this and spares
        // later misses the attempt.
        if (n > last_tree_line()) {
            numbers.complete = true;
            break;
        }
        note_line(n);
        if (dir_line(n)->state != dir_spacer && dir_line(n)->number == number) return n;
    }
    return -1;
}
