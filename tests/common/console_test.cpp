/*
 * Drives the console through string streams and checks what it prints, how it cuts input lines and
 * when a pause ends.
 */
#include "kolv/console.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace kolv {
namespace {

// The streams are declared before the console because members are built in that order and the
// console is given both.
struct ConsoleRig {
  explicit ConsoleRig(const std::string& input) : in(input) {}
  std::istringstream in;
  std::ostringstream out;
  Console console{in, out};
};

TEST(Console, LineEndsTheLineAndPromptDoesNot) {
  ConsoleRig rig("");
  rig.console.line(" Reading the data file");
  rig.console.prompt(" Name of the project file: ");
  EXPECT_EQ(rig.out.str(), " Reading the data file\n Name of the project file: ");
}

TEST(Console, ReadLineStripsCarriageReturnAndCutsLongLines) {
  ConsoleRig rig("first\r\n" + std::string(140, 'x') + "\nabcdef\nlast without end");
  EXPECT_EQ(rig.console.read_line(), "first");
  EXPECT_EQ(rig.console.read_line(), std::string(132, 'x'));
  // The part beyond the limit is dropped, not kept for later: after "abcd" the next call gives the
  // following line, not "ef".
  EXPECT_EQ(rig.console.read_line(4), "abcd");
  EXPECT_EQ(rig.console.read_line(), "last without end");
  EXPECT_EQ(rig.console.read_line(), std::nullopt);
}

TEST(Console, PauseSkipsLinesUntilABlankOne) {
  // "   \r" ends the pause, so a line of blanks with a carriage return counts as blank. The line
  // after it must remain unread.
  ConsoleRig rig("go on\n  x\n   \r\nafter\n");
  rig.console.pause();
  EXPECT_EQ(rig.out.str(), " Enter a blank line to continue ...");
  EXPECT_EQ(rig.console.read_line(), "after");
}

TEST(Console, PauseReturnsAtEndOfInput) {
  for (const char* input : {"", "not blank\n", "no line end"}) {
    ConsoleRig rig(input);
    rig.console.pause();
    EXPECT_EQ(rig.console.read_line(), std::nullopt) << "input \"" << input << "\"";
  }
}

}  // namespace
}  // namespace kolv
