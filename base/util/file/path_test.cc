#include "base/util/file/path.h"

#include <gtest/gtest.h>

namespace file {
namespace {

TEST(PathTest, JoinPath) {
  struct {
    const char* a;
    const char* b;
    const char* joined;
  } cases[] = {
      {"a", "b", "a/b"},   {"a/", "/b", "a/b"}, {"a/", "//b", "a//b"}, {"", "/b", "/b"}, {"a", "", "a"},
      {"a/", "b", "a/b"},  {"a", "/b", "a/b"},  {"", "", ""},          {"/", "/", "/"},
  };
  for (auto& c : cases) EXPECT_EQ(JoinPath(c.a, c.b), c.joined) << c.a << " + " << c.b;
}

TEST(PathTest, EnsureTrailingSlash) {
  EXPECT_EQ(EnsureTrailingSlash(""), "");
  EXPECT_EQ(EnsureTrailingSlash("a"), "a/");
  EXPECT_EQ(EnsureTrailingSlash("a/"), "a/");
}

TEST(PathTest, Splits) {
  using Pair = std::pair<std::string_view, std::string_view>;
  struct {
    const char* path;
    Pair atSlash;
    Pair atDot;
  } cases[] = {
      {"/x", {"/", "x"}, {"x", ""}},
      {"a/b/c", {"a/b", "c"}, {"c", ""}},
      {"a/", {"a", ""}, {"", ""}},
      {"abc", {"", "abc"}, {"abc", ""}},
      {"d/x.tar.gz", {"d", "x.tar.gz"}, {"x.tar", "gz"}},
      {"d/.rc", {"d", ".rc"}, {"", "rc"}},
      {"d.e/f", {"d.e", "f"}, {"f", ""}},
      {"", {"", ""}, {"", ""}},
  };
  for (auto& c : cases) {
    EXPECT_EQ(SplitPathAtLastSlash(c.path), c.atSlash) << c.path;
    EXPECT_EQ(SplitBasenameAtLastDot(c.path), c.atDot) << c.path;
    EXPECT_EQ(BasenameStem(c.path), c.atDot.first) << c.path;
    EXPECT_EQ(BasenameExtension(c.path), c.atDot.second) << c.path;
  }
}

}  // namespace
}  // namespace file
