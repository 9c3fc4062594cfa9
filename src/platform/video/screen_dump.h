// The screen as text: what the headless backend writes at each check point and
// the scenario runner reads back.
//
//   @ NAME                      one block per check point
//   cursor ROW COL on|off
//   mode MODE                   the video mode
//   bells COUNT                 bells rung since the start
//   RR|<80 characters>          25 rows, RR = 00..24, CP437 shown as UTF-8
//   RR:<160 hex digits>         25 rows of attributes, two digits per cell
//   .                           end of the block
#pragma once

#include <cstdio>

void screen_dump(std::FILE* out, const char* name);
