#include "base/strings/ostringstream.h"

#include <iomanip>
#include <string>

#include "gtest/gtest.h"

namespace strings {
namespace {

TEST(OStringStreamTest, AppendsRunsAndSingleCharactersToTheTarget) {
  std::string target = "status: ";
  OStringStream stream(&target);
  stream << "ab";
  stream << 'c';
  EXPECT_EQ(target, "status: abc");
  stream << ' ' << 42 << ' ' << std::hex << 255 << ' ' << std::setw(4) << std::setfill('0') << 7;
  EXPECT_EQ(target, "status: abc 42 ff 0007");
  EXPECT_EQ(stream.str(), &target);
  EXPECT_TRUE(stream.good());
}

TEST(OStringStreamTest, KeepsNoCharactersOfItsOwn) {
  std::string target;
  {
    OStringStream stream(&target);
    stream.write("xyz", 3);
    stream.put('!');
    // Everything is in the target before the stream is flushed or destroyed.
    EXPECT_EQ(target, "xyz!");
  }
  EXPECT_EQ(target, "xyz!");
}

}  // namespace
}  // namespace strings
