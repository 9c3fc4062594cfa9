// The decoder against the sequences the terminals send, each case fed byte by
// byte and closed by the escape wait.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/keyboard/key_decode.h"
#include "platform/keyboard/keys.h"

namespace {

// Feeds terminal byte sequences to the key decoder and checks the key codes that come out. Most
// cases are rows of one table, run through decode(), which gives each row a fresh decoder set up
// for its terminal, passes the bytes singly and then reports the escape wait as over. That last
// step matters because a lone Esc and the start of a longer sequence look alike until no more
// bytes follow. Other tests look at break keys, at the state between a prefix and the wait, and at
// the Alt code lookup.
enum Terminal { xterm, linux_console, xterm_8bit };

// With wait_at_end false the result holds just what the bytes themselves gave, so a test can see
// that an unfinished sequence has given nothing yet.
std::vector<int> decode(const std::string& bytes, Terminal terminal, bool wait_at_end = true) {
    KeyDecoder decoder;
    decoder.linux_console = terminal == linux_console;
    // UTF-8 is on for the Linux console too; just the 8-bit xterm takes high bytes singly, as in
    // "\xe1\xb1", which gives Alt-A and Alt-1.
    decoder.utf8 = terminal != xterm_8bit;
    std::vector<int> keys;
    int codes[decoded_max];
    for (unsigned char byte : bytes) {
        int n = key_decode(decoder, byte, codes);
        // A byte in the middle of a sequence gives n = 0, so only the first n entries of codes
        // belong to this call.
        keys.insert(keys.end(), codes, codes + n);
    }
    if (wait_at_end) {
        // The wait can release more than one key: "\x1b[" gives nothing while it is pending, then
        // K_ESC and '[' together.
        int n = key_decode_timeout(decoder, codes);
        keys.insert(keys.end(), codes, codes + n);
    }
    return keys;
}

struct Case {
    const char* what;
    Terminal terminal;
    std::string bytes;
    std::vector<int> keys;
};

// The terminal is part of a row because the same bytes can differ in meaning: "\x1bOS" is F4 (-62)
// under xterm but grey minus on the Linux console. Literals are split where a hex digit follows an
// escape, since "\x1bf" would be read as one overlong escape instead of Esc and 'f'.
const Case cases[] = {
    // Function keys: xterm and tmux send SS3 for F1-F4, the Linux console "Esc [ [".
    {"F1-F4 xterm", xterm, "\x1bOP\x1bOQ\x1bOR\x1bOS", {-59, -60, -61, -62}},
    {"F5-F10", xterm, "\x1b[15~\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~", {-63, -64, -65, -66, -67, -68}},
    {"F1-F5 Linux", linux_console, "\x1b[[A\x1b[[B\x1b[[C\x1b[[D\x1b[[E", {-59, -60, -61, -62, -63}},
    {"F6 Linux", linux_console, "\x1b[17~", {-64}},
    {"Linux F1 under another TERM", xterm, "\x1b[[A\x1b[[Z", {-59}},
    {"Shift-F1, Shift-F5, Alt-F10", xterm, "\x1b[1;2P\x1b[15;2~\x1b[21;3~", {-84, -88, -113}},
    // Cursor keys in normal and application mode, and the editing keys.
    {"arrows", xterm, "\x1b[A\x1b[B\x1b[D\x1b[C", {K_UP, K_DOWN, K_LEFT, K_RIGHT}},
    {"arrows app mode", xterm, "\x1bOA\x1bOB\x1bOD\x1bOC", {K_UP, K_DOWN, K_LEFT, K_RIGHT}},
    {"Home End xterm", xterm, "\x1b[H\x1b[F\x1bOH\x1bOF", {K_HOME, K_END, K_HOME, K_END}},
    {"Home End tmux and Linux", linux_console, "\x1b[1~\x1b[4~", {K_HOME, K_END}},
    {"Home End rxvt", xterm, "\x1b[7~\x1b[8~", {K_HOME, K_END}},
    {"Ins Del PgUp PgDn", xterm, "\x1b[2~\x1b[3~\x1b[5~\x1b[6~", {K_INS, K_DEL, K_PGUP, K_PGDN}},
    {"Ctrl-Left, Alt-Up, Shift-Down", xterm, "\x1b[1;5D\x1b[1;3A\x1b[1;2B", {-115, -152, K_DOWN}},
    // Keys that give characters.
    {"Tab Shift-Tab Enter", xterm, "\t\x1b[Z\r", {K_TAB, K_SHIFT_TAB, K_ENTER}},
    {"Backspace both ways", xterm, "\x7f\x08", {K_BACKSPACE, K_BACKSPACE}},
    {"Ctrl-F and text", xterm, "\x06" "a*+/", {6, 'a', '*', '+', '/'}},
    {"UTF-8 to code page 437", xterm, "\xc3\xa9\xe2\x94\x80", {130, 196}},
    {"character outside the code page", xterm, "\xe2\x82\xac" "a", {'a'}},
    {"glyphs of control codes are no keys", xterm, "\xe2\x99\xaa\xe2\x97\x99" "b", {'b'}},
    // Alt: Esc prefix, and the meta bit.
    {"Alt letters and digits", xterm, "\x1b" "f\x1bQ\x1b" "1\x1b" "0", {-33, -16, -120, -129}},
    {"meta bit", xterm_8bit, "\xe1\xb1", {-30, -120}},
    {"meta bit in a UTF-8 terminal", xterm, "\xe1", {-30}},
    {"meta bit then a letter", xterm, "\xe1" "b", {-30, 'b'}},
    // The keypad in application mode: grey + and -, with Shift, and "*".
    {"grey keys", xterm, "\x1bOk\x1bOm\x1bOj", {K_GREY_PLUS, K_GREY_MINUS, '*'}},
    {"Shift grey keys", xterm, "\x1bO2k\x1bO2m", {K_SHIFT_GREY_PLUS, K_SHIFT_GREY_MINUS}},
    {"grey keys Linux", linux_console, "\x1bOl\x1bOS\x1bOR", {K_GREY_PLUS, K_GREY_MINUS, '*'}},
    {"keypad digits and Enter", xterm, "\x1bOp\x1bOy\x1bOM", {'0', '9', K_ENTER}},
    // Esc alone, twice, and before a key.
    {"lone Esc", xterm, "\x1b", {K_ESC}},
    {"Esc Esc", xterm, "\x1b\x1b", {K_ESC, K_ESC}},
    {"Esc then a control key", xterm, "\x1b\r", {K_ESC, K_ENTER}},
    // Key repeat: a burst of identical sequences.
    {"burst", xterm, "\x1b[B\x1b[B\x1b[B", {K_DOWN, K_DOWN, K_DOWN}},
    // Unknown, truncated and broken sequences give up and resynchronise.
    {"unknown tilde key", xterm, "\x1b[99~a", {'a'}},
    {"paste bracket", xterm, "\x1b[200~x\x1b[201~", {'x'}},
    {"mouse report", xterm, "\x1b[<0;10;5M" "b", {'b'}},
    {"device answer", xterm, "\x1b[?1;2c", {}},
    {"truncated CSI", xterm, "\x1b[1;", {}},
    {"Esc [ then the wait", xterm, "\x1b[", {K_ESC, '['}},
    {"Esc O then the wait is Alt-O", xterm, "\x1bO", {-24}},
    {"sequence broken by Enter", xterm, "\x1b[1\r", {K_ENTER}},
    {"overlong parameters", xterm, "\x1b[" + std::string(60, '1') + "~x", {'x'}},
    {"F1 Linux is not SS3", linux_console, "\x1bOP", {}},
};

TEST(KeyDecode, SequencesOfEveryTerminal) {
    for (const Case& c : cases) EXPECT_EQ(decode(c.bytes, c.terminal), c.keys) << c.what;
}

TEST(KeyDecode, BreakKeysAreNotKeys) {
    // Both breaks come out in their place among the letters, so their order against ordinary keys
    // is kept.
    EXPECT_EQ(decode("a\x03" "b\x1c", xterm), (std::vector<int>{'a', decoded_ctrl_c, 'b', decoded_ctrl_break}));
}

TEST(KeyDecode, PrefixesWaitForTheEscapeWait) {
    // The last prefix is two bytes of a three-byte UTF-8 character, which has to wait just as an
    // escape sequence does.
    for (const char* prefix : {"\x1b", "\x1b[", "\x1bO", "\x1b[1;5", "\xe2\x94"}) {
        // The message skips the first byte, which would not print.
        EXPECT_TRUE(decode(prefix, xterm, false).empty()) << prefix + 1;
        KeyDecoder decoder;
        int codes[decoded_max];
        // The cast keeps 0xe2 from arriving as a negative number where char is signed.
        for (const char* p = prefix; *p; ++p) key_decode(decoder, static_cast<unsigned char>(*p), codes);
        EXPECT_TRUE(key_decode_pending(decoder));
        key_decode_timeout(decoder, codes);
        EXPECT_FALSE(key_decode_pending(decoder)) << "the wait ends every sequence";
    }
}

TEST(KeyDecode, AltKeyCodes) {
    // Letters count the same in either case, '0' follows '9' at -129, and 0 means that the
    // character has no Alt code.
    const std::pair<int, int> table[] = {{'a', -30}, {'Z', -44}, {'q', -16}, {'n', -49}, {'m', -50},
                                         {'1', -120}, {'9', -128}, {'0', -129}, {'-', 0}, {' ', 0}};
    for (auto [ch, code] : table) EXPECT_EQ(alt_key_code(ch), code) << static_cast<char>(ch);
}

}  // namespace
