// The escape sequences of the terminals, to key codes (used by the decoder).
#pragma once

// A complete CSI sequence: `body` holds the bytes after "Esc [" up to and with
// the final byte. 0 when the sequence means no key of the PC keyboard.
int csi_key(const unsigned char* body, int length);
// A complete SS3 sequence ("Esc O", optional modifier digits, final byte).
int ss3_key(const unsigned char* body, int length, bool linux_console);
