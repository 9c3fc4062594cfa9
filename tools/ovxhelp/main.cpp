// ovxhelp: compiles the help page sources into the scrambled help file.
//
//   ovxhelp -o OVX.HLP DIR     compile the sources NNN-topic.txt of DIR
//   ovxhelp --show FILE N      print page N of a compiled help file as text
//   ovxhelp --help | --version
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "help_book.h"

namespace {

constexpr char usage_lines[] =
    "usage: ovxhelp -o OUTPUT SOURCE_DIR\n"
    "       ovxhelp --show HELP_FILE PAGE\n"
    "       ovxhelp --help | --version\n";

// Returns the exit code for a wrong command line, so main() can pass it straight on.
int usage()
{
    std::fprintf(stderr, "%s(try ovxhelp --help)\n", usage_lines);
    return 2;
}

void print_help()
{
    std::fputs(usage_lines, stdout);
    std::fputs("\n"
               "Compiles the page sources NNN-topic.txt of SOURCE_DIR into the scrambled help\n"
               "file OUTPUT (OVX.HLP), page NNN at byte 4000 x NNN; --show prints one page of\n"
               "a help file as text. Exit codes: 0 done, 1 failed (the file and line on\n"
               "standard error), 2 a wrong command line. See ovxhelp(1).\n",
               stdout);
}

}  // namespace

// Each form is matched by its exact argument count as well as its option; whatever matches none
// ends in usage().
int main(int argc, char** argv)
{
    std::string error;
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        print_help();
        return 0;
    }
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::printf("ovxhelp %s\n", OVX_VERSION);
        return 0;
    }
    if (argc == 4 && std::strcmp(argv[1], "-o") == 0) {
        // The command line names the output first, while compile_book() takes the directory first,
        // so the two arguments are swapped here.
        if (compile_book(argv[3], argv[2], &error) != 0) {
            std::fprintf(stderr, "ovxhelp: %s\n", error.c_str());
            return 1;
        }
        return 0;
    }
    if (argc == 4 && std::strcmp(argv[1], "--show") == 0) {
        char* end = nullptr;
        const long page = std::strtol(argv[3], &end, 10);
        // An empty argument needs its own test, because strtol() would give 0 with nothing left
        // over. The upper limit keeps the cast to int in range and catches overflow, which
        // strtol() returns as LONG_MAX. A number within the limit but beyond the file's end passes
        // here and fails in page_as_text() with exit code 1.
        if (*argv[3] == '\0' || *end != '\0' || page < 0 || page > 99999)
            return usage();
        std::string text;
        if (page_as_text(argv[2], static_cast<int>(page), &text, &error) != 0) {
            std::fprintf(stderr, "ovxhelp: %s\n", error.c_str());
            return 1;
        }
        std::fputs(text.c_str(), stdout);
        return 0;
    }
    return usage();
}
