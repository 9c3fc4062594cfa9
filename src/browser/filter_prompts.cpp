// F7 and "*": the date-range and starname prompts of the file list in the
// status window. Their completion is the program's (prompt kinds 31 and 32).
#include "browser/browser.h"
#include "platform/wfc/wfc.h"
#include "shell/date_range.h"
#include "shell/edit_record.h"
#include "shell/line_editor.h"
#include "shell/screen_layout.h"

void open_date_filter() { open_status_prompt(prompt_date_range, " DATE RANGE: ", default_range_text()); }
void open_starname_filter() { open_status_prompt(prompt_starname, "  STARNAME ", "*.*"); }
