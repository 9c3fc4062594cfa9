// The Alt-key table: the letters a to z and the digits 1 to 9 and 0 with the
// BIOS scan code that Alt plus that key gives.
#pragma once

// The negated Alt scan code of the character (case ignored); a character not
// in the table gives 0.
int alt_code_of_letter(int ch);
// The lower-case character whose negated Alt scan code is the key code; a
// code not in the table gives -1.
int letter_of_alt_code(int key);
