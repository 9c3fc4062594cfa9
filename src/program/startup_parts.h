// Pieces of the start-up kept in files of their own.
#pragma once

// Clears the critical-error and break flags and installs the critical-error
// handler. (The break keys only set the break flag: nothing to install.)
void install_handlers();
