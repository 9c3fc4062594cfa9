// The Alt-key table in both directions.
#include <gtest/gtest.h>

#include <string>

#include "shell/alt_keys.h"

namespace {

TEST(AltKeys, LettersAndDigitsBothWays) {
    struct Case {
        char ch;
        int code;
    };
    const Case cases[] = {
        {'a', -30}, {'f', -33}, {'m', -50}, {'q', -16}, {'r', -19},
        {'s', -31}, {'z', -44}, {'1', -120}, {'9', -128}, {'0', -129},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ch);
        EXPECT_EQ(alt_code_of_letter(c.ch), c.code);
        EXPECT_EQ(letter_of_alt_code(c.code), c.ch);
    }
    EXPECT_EQ(alt_code_of_letter('F'), -33);
}

TEST(AltKeys, EveryCodeMapsBackToItsLetter) {
    // Two characters sharing one code would fail here, since the code can map back to only one of
    // them.
    for (char ch : std::string("abcdefghijklmnopqrstuvwxyz0123456789"))
        EXPECT_EQ(letter_of_alt_code(alt_code_of_letter(ch)), ch) << ch;
}

TEST(AltKeys, OutsideTheTable) {
    for (int ch : {int('!'), int(' '), 0, 200}) EXPECT_GE(alt_code_of_letter(ch), 0) << ch;
    // -59 and -72 lie between the letter and the digit codes, -130 is one past the code of '0',
    // and 30 is the code of 'a' without its sign.
    for (int code : {0, -1, -59, -72, 30, -130, int('a')}) EXPECT_LT(letter_of_alt_code(code), 0) << code;
}

}  // namespace
