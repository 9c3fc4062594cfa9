// Help page sources: readable text with attribute markup, compiled into one
// 4000-byte screen page (80 x 25 cells of character and attribute).
//
// The markup is described in help/README.md: rows of UTF-8 text limited to
// code page 437, "{X|text}" spans in a named style (n b y r k) or "{#HH|text}"
// in a video attribute, "{{" and "}}" for braces, "@base X" to set the style
// of unmarked text and padding, ";;" comment lines.
#pragma once

#include <cstdint>
#include <string>

constexpr int page_rows = 25;
constexpr int page_cols = 80;

// The video attribute of a style letter, or -1 for an unknown letter.
int style_attribute(char letter);

// Compiles one page source into page (page_rows * page_cols * 2 bytes, not
// scrambled). Returns 0, or -1 with error set to "line N: what is wrong".
int compile_page(const std::string& source, std::uint8_t* page, std::string* error);
