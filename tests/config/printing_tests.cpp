// The protected drives printed: the screen's title and every line of the
// list, holes among them, on the printer.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "common/menu_session.h"

namespace {

TEST(ProtectedPrint, TheWholeListGoesToThePrinter) {
    MenuSession s;
    ASSERT_TRUE(s.build("print", config_fixture()));
    const std::string printer = (s.work / "prn").string();
    // A hole at 2 (an insertion abandoned), then the list printed.
    ASSERT_EQ(s.menu("up<Enter><Down><Ins><Esc>p<check printed><Esc>q<Enter>", "OVX_PRN=" + printer), 0);
    std::ifstream in(printer);
    const std::string printed{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    EXPECT_NE(printed.find("Protected Disk Volumes"), std::string::npos) << printed;
    const std::string lines = "     1 Local Drive   D: (DISKD)\n     2\n     3 Local Drive   F: (DISKF)\n"
                              "     4 Local Drive   G: (DISKG)\n";
    EXPECT_NE(printed.find(lines), std::string::npos) << printed;
    EXPECT_NE(s.screens().find("\u25BA  2"), std::string::npos);   // the cursor line marked again
}

}  // namespace
