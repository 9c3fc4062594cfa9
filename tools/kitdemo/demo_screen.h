// The demo's windows.
#pragma once

// Defines and sets every window; 0 when one could not be set.
int draw_demo_screen();
// One decoded key: echoed in the key window and shown in the status line.
void show_key(int key, int burst, int count, int break_value);
