// Configuration: the archive configuration form (the Utility menu's
// "Configure OVX"), the protected disk volumes screen ("Protect disk"), and
// the link that hands a changed configuration to the resident scheduler.
#pragma once

// ---- The two screens ----
// Each is modal: it runs its own key loop until Esc, stores every change at
// once under the workstation lock, and hands the new settings to the
// resident scheduler when it closes after a change.
void archive_configuration();
void protected_volumes();

// Changes stored (or drives protected) since the open screen was opened.
int config_changed();

// ---- The form's texts ----
// "%d:%02d%c": minutes after midnight on the 12-hour clock (0 shows as 12
// "a", 12 as 12 "p"). buffer holds at least time_text_size bytes.
constexpr int time_text_size = 12;
const char* format_time(int minutes, char* buffer);
// A typed time ("9:30pm", "12:15a", "7:05", "21:30"): true with the minutes
// after midnight, false when it is no time of day (no leading digit, no ":"
// as the second or third character, minutes that are not 0 to 59, hours
// above 12 with "a" or "p", above 23 without).
bool parse_time(const char* text, int* minutes);

// The length of text when it can be an archive ID, else 0: empty, longer than
// 12 characters, or a character other than a letter, a digit or one of
// ! # $ % - . @ _ { } ~.
int valid_archive_id(const char* text);

// The form prompt in the status window, after the prompt text the caller
// wrote there: the one-line editor with `initial` (none: empty) until Enter
// (true, the typed text in out, cut to size - 1 characters) or Esc (false).
// A key the editor takes, or an Esc, first closes the message window when it
// is shown (that Esc does not cancel); any other key but Enter rings the
// bell. With `masked`, what is typed is shown as "*".
bool edit_field_text(const char* initial, char* out, int size, bool masked = false);

// ---- The resident scheduler link ----
// 0 when the link block was found and its busy word was 0 (now 1), 9 when it
// was busy, 8 when there is no resident scheduler.
int scheduler_claim();
// 0 when the scheduler's records were rewritten from the configuration on
// disk, 1 when the configuration could not be read, 8 without a scheduler.
int scheduler_update();
// 0 after clearing the busy word, 8 without a scheduler.
int scheduler_release();
// The closing step of both screens: after a change, when the scheduler's
// data can be claimed, the catalogs are closed, the configuration handed
// over, the data released and the catalogs opened again.
void hand_over_configuration();

// The program's null-pointer check (run after each key of the form while
// checking is on): true when the guarded area was written.
void install_null_area_check(bool (*changed)());
