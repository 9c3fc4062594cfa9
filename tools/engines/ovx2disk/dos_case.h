// DOS names compare without case: their upper case form is the key.
#pragma once

#include <string>

inline std::string upper_text(std::string text)
{
    for (char& c : text) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
    return text;
}
