// 8.3 names, their DOS form and wildcard matching.
#include <gtest/gtest.h>

#include "platform/dos/dos_names.h"
#include "platform/dos/find.h"

// Case plays no part here: "MixedCase.Txt" fails because its first part has nine characters, while
// "Mixed.Txt" passes. A part after the dot may have at most three, and a dot needs text on both
// sides.
TEST(DosNames, WhichHostNamesAreDosNames) {
    struct Case {
        const char* name;
        bool valid;
    } cases[] = {
        {"README.TXT", true},  {"readme.txt", true},   {"MixedCase.Txt", false}, {"Mixed.Txt", true},
        {"A", true},           {"ABCDEFGH.IJK", true}, {"ABCDEFGHI", false},     {"A.ABCD", false},
        {"A.", false},         {".A", false},          {"A.B.C", false},         {"LONG NAME", false},
        {"$$TMP~1.(!)", true}, {"", false},            {"A*B", false},           {"A?", false},
        {"a+b", false},        {"caf\xc3\xa9", false},
    };
    for (const Case& c : cases) EXPECT_EQ(is_dos_name(c.name), c.valid) << c.name;
}

TEST(DosNames, TypedNamesTakeTheUpperCaseForm) {
    std::string form;
    ASSERT_TRUE(dos_name_form("readme.txt", &form));
    EXPECT_EQ(form, "README.TXT");
    // A typed name may end in a dot, which is dropped, though the host name "A." is no DOS name.
    ASSERT_TRUE(dos_name_form("abc.", &form));
    EXPECT_EQ(form, "ABC");
    EXPECT_FALSE(dos_name_form("toolongname", &form));
    EXPECT_FALSE(dos_name_form("*.*", &form));
}

// The name and the extension are matched separately, so "*" alone asks for an empty extension and
// misses README.TXT. What follows a star within a part is ignored: "AB*CD" takes ABXYZ. A "?" may
// stand for no character only past the end of a part, so "A?" takes A but "A?C" does not take AC.
TEST(DosNames, WildcardsMatchPartByPart) {
    struct Case {
        const char* pattern;
        const char* name;
        bool match;
    } cases[] = {
        {"*.*", "README.TXT", true},  {"*.*", "MAKEFILE", true},   {"*", "MAKEFILE", true},
        {"*", "README.TXT", false},   {"*.TXT", "A.TXT", true},    {"*.TXT", "A.TX", false},
        {"A?C.TXT", "ABC.TXT", true}, {"A?C.TXT", "AC.TXT", false}, {"A?.*", "A", true},
        {"TMP*", "TMP12345", true},   {"TMP*", "TMP.X", false},    {"AB*CD.*", "ABXYZ.Q", true},
        {"*.*", ".", true},           {"*.*", "..", true},         {"readme.txt", "README.TXT", true},
        {"????????.???", "X.Y", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(dos_name_matches(c.pattern, c.name), c.match) << c.pattern << " " << c.name;
}

TEST(DosNames, UpperCaseSpellingIsPreferredThenLowerThenByteOrder) {
    EXPECT_TRUE(host_spelling_before("A.TXT", "a.txt"));
    EXPECT_TRUE(host_spelling_before("a.txt", "A.txt"));
    // Neither name is all upper or all lower case, so the bytes decide: 'A' (0x41) sorts before
    // 'a' (0x61).
    EXPECT_TRUE(host_spelling_before("A.txt", "a.Txt"));
    EXPECT_FALSE(host_spelling_before("a.Txt", "A.txt"));
}
