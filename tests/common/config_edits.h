// Edits of the configuration form as a user types them, and what each must
// leave in the 272 bytes of the configuration record: the record as it was
// with exactly these bytes changed. Shared by the tests that read the record
// back through the catalog layer and through the second container reader.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

using RecordBytes = std::vector<std::uint8_t>;

namespace config_edit {

inline void put16(RecordBytes& b, int at, int v) {
    b[at] = static_cast<std::uint8_t>(v);
    b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}
inline int get16(const RecordBytes& b, int at) { return static_cast<std::int16_t>(b[at] | b[at + 1] << 8); }
inline void text(RecordBytes& b, int at, int size, const char* t) {
    std::memset(&b[at], 0, static_cast<std::size_t>(size));
    std::memcpy(&b[at], t, std::strlen(t));
}
// The stored form of a password: each byte c becomes ((c - 1) * 37 + 91) mod 255 + 1.
inline void password(RecordBytes& b, int at, const char* t) {
    std::memset(&b[at], 0, 9);
    for (int i = 0; t[i]; ++i) b[at + i] = static_cast<std::uint8_t>(((t[i] - 1) * 37 + 91) % 255 + 1);
}

}  // namespace config_edit

struct ConfigEdit {
    const char* name;
    const char* keys;        // typed in the open form
    void (*expect)(RecordBytes& record);   // the changes, made to the record as it was
    bool retires;            // the tapes of the active rotation (key 9) go
};

// On the configuration fixture: ARCH1, four tapes active, Saturday rotation,
// 9:00p to 11:00p every hour, overwrite ALWAYS.
inline const std::vector<ConfigEdit>& config_edits() {
    using namespace config_edit;
    static const std::vector<ConfigEdit> edits = {
        {"dma", "<Down><Down><Enter>", [](RecordBytes& b) { b[13] = 'y'; }, false},
        {"archive_id", "<Enter>NEWID<Enter>",
         [](RecordBytes& b) { text(b, 222, 9, "NEWID"); put16(b, 144, 0); }, true},
        {"same_archive_id", "<Enter>ARCH1<Enter>", [](RecordBytes&) {}, false},
        {"start", "<Up><Up><Up><Up><Enter>9:30pm<Enter>", [](RecordBytes& b) { put16(b, 16, 1290); }, false},
        {"end_equal_to_start", "<Up><Up><Up><Enter>9:00p<Enter>", [](RecordBytes& b) { put16(b, 18, 1290); }, false},
        {"runs", "<Up><Up><Enter>4<Enter>", [](RecordBytes& b) { put16(b, 20, 30); }, false},
        {"runs_past_midnight", "<Up><Up><Up><Enter>1:00a<Enter><Down><Enter>2<Enter>",
         [](RecordBytes& b) { put16(b, 18, 60); put16(b, 20, 120); }, false},
        {"save_password", "<Home><Left><Enter>abc<Enter>", [](RecordBytes& b) { password(b, 261, "abc"); }, false},
        {"checkpoint_password", "<End><Right><Up><Up><Enter>12345678<Enter>",
         [](RecordBytes& b) { password(b, 252, "12345678"); }, false},
        {"rotation", "<Down><Down><Down><Down><Down><Enter>",
         [](RecordBytes& b) {
             b[107] = 0xBF;
             b[108] = 1;
             put16(b, 114, 3);
             put16(b, 148, get16(b, 146) - 3);
         },
         false},
        {"overwrite", "<Down><Down><Down><Down><Down><Right><Enter>", [](RecordBytes& b) { b[247] = 'p'; }, false},
        {"error_log", "<Down><Down><Down><Down><Enter>C:\\LOG<Enter>",
         [](RecordBytes& b) { text(b, 67, 40, "C:\\LOG"); }, false},
        {"auto_command", "<End><Enter>ABCDEFGHIJKLMNOPQRST<Enter>",
         [](RecordBytes& b) { text(b, 27, 40, "ABCDEFGHIJKLMNOPQRST"); }, false},
        {"save_copies", "<Home><Right><Enter>5<Enter>", [](RecordBytes& b) { put16(b, 142, 5); }, false},
        {"media_type", "<Home><Down><Enter>", [](RecordBytes&) {}, false},
        {"escaped", "<End><Enter>XYZ<Esc>", [](RecordBytes&) {}, false},
        // Texts longer than any field, refused and then abandoned: nothing written.
        {"overlong_command",
         "<End><Enter>C:\\A_COMMAND_LINE_FAR_LONGER_THAN_ITS_FIELD_OF_FORTY_BYTES_AND_MORE.BAT<Enter><Esc><Esc>",
         [](RecordBytes&) {}, false},
        {"overlong_password", "<Home><Left><Enter>AVERYLONGPASSWORDINDEEDFORSURE<Enter><Esc><Esc>",
         [](RecordBytes&) {}, false},
        {"overlong_archive_id", "<Enter>ARCHIVE_ID_OF_MANY_CHARACTERS<Enter><Esc><Esc>", [](RecordBytes&) {}, false},
    };
    return edits;
}

// The form opened, the edit typed, the form closed and the program left.
inline std::string config_edit_script(const ConfigEdit& edit) {
    return std::string("uc<Enter>") + edit.keys + "<Esc><Esc>q<Enter>";
}
