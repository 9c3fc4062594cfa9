/*
 * Converts DOS file names to and from a fixed-width padded form, keeping the dot with the
 * extension.
 */
#include "shell/names.h"

#include <cstring>

int padded_name(const char* name, char* padded)
{
    std::memset(padded, ' ', padded_name_size);
    int at = 0;
    int count = 0;
    for (const char* p = name; *p != '\0'; ++p) {
        // For "A.TXT", A goes to byte 0, the dot moves at to 8, and ".TXT" fills bytes 8 to 11,
        // giving 12.
        if (*p == '.')
            at = padded_ext_offset;
        if (at >= padded_name_size)
            continue;  // a base name longer than the field: the rest is dropped
        padded[at++] = *p;
        count = at;
    }
    return count;
}

int plain_name(const char* padded, char* plain)
{
    int n = 0;
    for (int i = 0; i < padded_ext_offset && padded[i] != ' '; ++i)
        plain[n++] = padded[i];
    for (int i = padded_ext_offset; i < padded_name_size && padded[i] != ' '; ++i)
        plain[n++] = padded[i];
    plain[n] = '\0';
    return n;
}
