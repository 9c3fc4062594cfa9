// shorten_text: a text fitted into n characters, its middle replaced by "...".
#include <cstring>

#include "platform/netware/file_ops.h"

char* shorten_text(const char* source, char* destination, int n) {
    if (n < 0) n = 0;
    size_t limit = size_t(n);
    size_t length = std::strlen(source);
    // Below 3 there is no room for the dots, so the text is simply cut.
    if (length <= limit || n < 3) {
        size_t k = length < limit ? length : limit;
        std::memcpy(destination, source, k);
        destination[k] = 0;
        return destination;
    }
    // With n = 10, j is 3 and "ABCDEFGHIJKL" becomes "ABC...JKL": nine characters, as an even n
    // leaves one over.
    size_t j = size_t(n - 3) / 2;
    std::memcpy(destination, source, j);
    std::memcpy(destination + j, "...", 3);
    std::memcpy(destination + j + 3, source + length - j, j);
    destination[2 * j + 3] = 0;
    return destination;
}
