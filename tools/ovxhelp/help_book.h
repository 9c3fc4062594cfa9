// A help book: the page sources of one directory, compiled into a help file.
//
// Sources are named NNN-topic.txt, NNN being the page number (three digits);
// "filler.txt" is used for every page number below the highest that has no
// source of its own (page 0 included).
#pragma once

#include <string>

// Compiles the sources of dir into the scrambled help file out. Returns 0, or
// -1 with error set ("file: line N: what is wrong", or what is missing).
int compile_book(const std::string& dir, const std::string& out, std::string* error);

// Writes page n of a compiled help file as UTF-8 text, one line per row
// (attributes dropped), into text. Returns 0, or -1 with error set.
int page_as_text(const std::string& help_file, int page, std::string* text, std::string* error);
