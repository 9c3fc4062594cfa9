// Starnames: DOS wildcard names ("*.*", "TMP*", "A?C.TXT") as archive rules and
// filters use them.
#pragma once

// 0 when name matches starname, nonzero otherwise: -1 when the name is longer
// than what the starname can cover, 1 for other mismatches. Letters compare
// without regard to case. "*.*" matches every name, also one without an
// extension; "ABC.*" matches ABC; "AB*C" matches ABXC and AB but not ABX. The
// group \*\ in a starname covers any number of directory levels of a path.
int starname_match(const char* starname, const char* name);
