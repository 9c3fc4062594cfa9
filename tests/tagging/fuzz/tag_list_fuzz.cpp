// Reads arbitrary bytes as a tag list: every line split, checked and its
// date read back, as Read Tags does before it touches the tag set. A line
// that passes must hold only what the checks promise.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "tagging/tag_list_line.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::FILE* in = fmemopen(const_cast<std::uint8_t*>(data), size, "r");
    if (in == nullptr) return 0;
    TagListReader reader(in);
    TagListLine line;
    for (int r; (r = reader.next(&line)) != 0;) {
        if (r < 0) continue;
        if (line.directory()[0] != '\\' || std::strstr(line.directory(), "..") || std::strchr(line.name(), '\\') ||
            std::strchr(line.directory(), ':'))
            std::abort();
        for (int f = 0; f < tag_list_field_count; ++f)
            if (std::strlen(line.field[f]) > static_cast<std::size_t>(tag_list_field_limits[f])) std::abort();
        parse_date_text(line.date());
        tag_list_size(line);
    }
    std::fclose(in);
    // The date reader on the raw bytes, as one text.
    char text[256];
    const std::size_t n = size < sizeof text - 1 ? size : sizeof text - 1;
    std::memcpy(text, data, n);
    text[n] = '\0';
    parse_date_text(text);
    return 0;
}
