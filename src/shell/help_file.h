// The help file "OVX.HLP": whole text screens stored one after another.
//
// Page n occupies bytes 4000 * n to 4000 * n + 3999; there is no header. A
// page is 80 x 25 cells in row order, each a character byte (code page 437)
// followed by an attribute byte, as colour text video memory holds them.
// Every byte is stored exclusive-or'ed with help_scramble_byte. Page 0 is not
// used, page 1 is the main screen's background, page 2 the general help and
// the target of Home; a context number is the number of its page.
#pragma once

#include <cstdint>

inline constexpr const char help_file_name[] = "OVX.HLP";
constexpr int help_page_size = 80 * 25 * 2;
static_assert(help_page_size == 4000);
constexpr std::uint8_t help_scramble_byte = 0xA5;
constexpr int background_page = 1;
constexpr int general_help_page = 2;

// The message of the start-up when page 1 cannot be read in full.
inline constexpr const char help_corrupted_text[] = "OVX.HLP file corrupted!\n";

// Exclusive-or of every byte with the scrambling byte: it scrambles and
// unscrambles alike (the help compiler uses it too).
void scramble_page(std::uint8_t* page);

// Undoes the scrambling of a page in place and, unless the video mode is 3,
// adapts its attributes to a monochrome screen (0x17 to 0x07, 0x1E and 0x1F
// to 0x0F, 0x71 and 0x7E to 0x70; characters are left alone).
void unscramble_page(std::uint8_t* page);

// The open help file. help_open opens a host path for reading; help_attach
// takes a handle the caller opened (it is closed by help_close). Both close
// any file that was open before. help_open returns 0, or -1 when the file
// cannot be opened (no help file is then open).
int help_open(const char* host_path);
void help_attach(int fd);
void help_close();
bool help_is_open();

// Reads page n (still scrambled) into a help_page_size buffer. Returns the
// number of bytes that came: help_page_size for a whole page, fewer when the
// page lies beyond the end of the file, 0 without a help file or for a
// negative page.
int help_read_page(int page, std::uint8_t* buffer);

// Reads and unscrambles page 1 into buffer. Returns 0, or 1 when the page
// cannot be read in full (the start-up then ends with help_corrupted_text).
int help_background(std::uint8_t* buffer);

// Where the help file lies when it is not on the search path: beside the
// program (the build tree), in the data directory that an installation puts
// beside the program's own ("bin/../share/ovx", whatever the prefix), then in
// the data directory of the configured prefix. Fills out with the host path of
// the first that exists and returns 0; returns -1 when none does.
int find_help_beside_program(char* out, int size);
// The same for a program in the host directory exe_dir (nullptr when it is
// not known: the configured data directory alone).
int find_help_near(const char* exe_dir, char* out, int size);
