// ovxhelp: compiles the help page sources into the scrambled help file.
//
//   ovxhelp -o OVX.HLP DIR     compile the sources NNN-topic.txt of DIR
//   ovxhelp --show FILE N      print page N of a compiled help file as text
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "help_book.h"

namespace {

int usage()
{
    std::fprintf(stderr, "usage: ovxhelp -o OUTPUT SOURCE_DIR\n       ovxhelp --show HELP_FILE PAGE\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    std::string error;
    if (argc == 4 && std::strcmp(argv[1], "-o") == 0) {
        if (compile_book(argv[3], argv[2], &error) != 0) {
            std::fprintf(stderr, "ovxhelp: %s\n", error.c_str());
            return 1;
        }
        return 0;
    }
    if (argc == 4 && std::strcmp(argv[1], "--show") == 0) {
        char* end = nullptr;
        const long page = std::strtol(argv[3], &end, 10);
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
