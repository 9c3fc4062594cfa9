// The kit's look at the keyboard: the waiting key, left waiting.
#include "platform/keyboard/keys.h"
#include "platform/wfc/wfc.h"

int ki_chk() { return kb_peek(); }
