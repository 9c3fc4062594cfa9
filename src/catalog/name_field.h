// Name fields: the 12-byte zero-filled form of a name in catalog keys and records.
#pragma once

constexpr int name_field_size = 12;

// Copies up to 12 characters of name into field and fills the rest with zero
// bytes; a 12-character name fills the field without a terminator.
void to_name_field(const char* name, unsigned char* field);

// Copies the field up to its first zero byte or its 12th character into text
// and terminates it. With text nullptr the result goes to a shared buffer that
// the next such call overwrites. Returns the text.
char* from_name_field(const unsigned char* field, char* text = nullptr);
