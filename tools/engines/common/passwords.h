// The configuration's passwords: "ChkPt Password:" guards checkpoint runs,
// "Save Password:" the runs that write permanent copies (save, migrate,
// export).
#pragma once

// True when every password the run needs is stored empty or typed right
// (asked on the terminal without echo, or read as one line of standard
// input); a run needing both asks for each.
bool passwords_accepted(bool checkpoint, bool save);
