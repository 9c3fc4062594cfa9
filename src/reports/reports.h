// The report viewer: the summary, detail and tape journals, the error log and
// the contents of the highlighted file, full-screen, each printable.
//
//   s        summary journal          d, Enter  detail journal of the selected file set
//   t        tape journal of its volume           l, f  error log, file contents
//   p        print the view           PgDn End Down PgUp Up Home  scroll
//   F1       help (12 in the error log and file contents, 13 in the journals)
//   Esc      back to the view the viewer was entered with, or leave it
#pragma once

// view: 's' (summary journal), 'l' (error log) or 'f' (file contents). Runs
// its own key loop until the user leaves; then the screen and the drive the
// viewer started from are back.
void report_viewer(char view);
