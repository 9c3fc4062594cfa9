/*
 * Works out destination paths from their text alone, without looking at the disk.
 */
#include "file_utils/destination.h"

#include <cstring>
#include <vector>

#include "platform/wfc/wfc.h"

std::string stripped_destination(const char* destination)
{
    // A writable copy, terminator included, because strip_wh edits the text in place.
    std::vector<char> text(destination, destination + std::strlen(destination) + 1);
    strip_wh(text.data());
    return text.data();
}

std::string into_directory(const std::string& directory, const char* source)
{
    const char* slash = std::strrchr(source, '\\');
    const char* name = slash ? slash + 1 : source;
    std::string path = directory;
    // An empty directory gets no backslash, so the result is the bare name.
    if (!path.empty() && path.back() != ':' && path.back() != '\\') path += '\\';
    return path + name;
}

bool directory_form(const std::string& path) { return !path.empty() && path.back() == '\\'; }
