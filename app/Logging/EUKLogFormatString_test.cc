#include <gtest/gtest.h>

#include <cstdint>
#include <optional>

#include "app/Logging/EUKLogArgument.h"

namespace {

struct Described {
  std::string description() const { return "<described>"; }
};

enum class Color : uint8_t { Red = 2 };

template <typename... Args>
std::string Format(std::string_view format, const Args&... args) {
  std::vector<EUKLogArgument> a = {EUKMakeLogArgument(args)...};
  return EUKFormatLogString(format, a);
}

TEST(EUKLogArgumentTest, TypeCodesComeFromTheStaticType) {
  std::string s = "s";
  const char* cs = "c";
  int x = 0;
  const std::pair<EUKLogArgument, uint32_t> cases[] = {
      {EUKMakeLogArgument(int8_t{1}), 2},
      {EUKMakeLogArgument(int32_t{1}), 2},
      {EUKMakeLogArgument(uint32_t{1}), 2},
      {EUKMakeLogArgument(true), 2},
      {EUKMakeLogArgument(Color::Red), 2},
      {EUKMakeLogArgument(1L), 3},
      {EUKMakeLogArgument(1UL), 3},
      {EUKMakeLogArgument(size_t{1}), 3},
      {EUKMakeLogArgument(int64_t{1}), 3},  // long on this platform
      {EUKMakeLogArgument(1LL), 4},
      {EUKMakeLogArgument(1ULL), 4},
      {EUKMakeLogArgument(1.0f), 5},
      {EUKMakeLogArgument(1.0), 5},
      {EUKMakeLogArgument(cs), 0},
      {EUKMakeLogArgument("literal"), 0},
      {EUKMakeLogArgument(&x), 0},
      {EUKMakeLogArgument(nullptr), 0},
      {EUKMakeLogArgument(s), 1},
      {EUKMakeLogArgument(std::string_view("v")), 1},
      {EUKMakeLogArgument(Described{}), 1},
      {EUKMakeLogArgument(std::make_shared<Described>()), 1},
      {EUKMakeLogArgument(std::shared_ptr<Described>()), 1},
      {EUKMakeLogArgument(std::optional<std::string>()), 1},
      {EUKMakeLogArgument(EUKSafeStringParameter::parameterWithString("p", 1)), 1},
  };
  for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(cases[i].first.typeCode, cases[i].second) << "case " << i;
}

TEST(EUKLogArgumentTest, OnlySafeParameterObjectsAreClassified) {
  EXPECT_TRUE(EUKMakeLogArgument(EUKSafeStringParameter::parameterWithString("p", 1)).safeParameter);
  EXPECT_TRUE(EUKMakeLogArgument(EUKSafeNumberParameter::parameterWithNumber(3, 0)).safeParameter);
  std::shared_ptr<EUKSafeParameter> asBase = EUKSafeNumberParameter::parameterWithNumber(3, 2);
  EXPECT_TRUE(EUKMakeLogArgument(asBase).safeParameter);
  EXPECT_FALSE(EUKMakeLogArgument(std::shared_ptr<EUKSafeStringParameter>()).safeParameter);
  EXPECT_FALSE(EUKMakeLogArgument(std::string("p")).safeParameter);
}

struct FormatCase {
  std::string format;
  std::vector<EUKLogArgument> args;
  std::string expected;
};

TEST(EUKFormatLogStringTest, Conversions) {
  auto A = [](auto v) { return EUKMakeLogArgument(v); };
  const FormatCase cases[] = {
      {"plain", {}, "plain"},
      {"100%%", {}, "100%"},
      {"%@ and %@", {A(std::string("a")), A("b")}, "a and b"},
      {"%@", {A(Described{})}, "<described>"},
      {"%@", {A(std::make_shared<Described>())}, "<described>"},
      {"%@", {A(std::shared_ptr<Described>())}, "(null)"},
      {"%@", {A(std::optional<int>())}, "(null)"},
      {"%@", {A(std::optional<int>(5))}, "5"},
      {"%@|%@", {A(true), A(false)}, "1|0"},
      {"%@", {A(2.5)}, "2.5"},
      {"%@", {A(std::vector<std::string>{"a", "b c"})}, "(\n    a,\n    \"b c\"\n)"},
      {"%@", {A(EUKSafeStringParameter::parameterWithString("safe", 1))}, "safe"},
      {"%@", {A(static_cast<const char*>(nullptr))}, "(null)"},
      {"%d %i", {A(-5), A(7)}, "-5 7"},
      {"%u", {A(-1)}, "4294967295"},
      {"%lu", {A(-1L)}, "18446744073709551615"},
      {"%d", {A(5000000000LL)}, "5000000000"},        // wider argument keeps its value
      {"%d", {A(uint32_t{4000000000u})}, "4000000000"},  // unsigned keeps its magnitude
      {"%hhd", {A(300)}, "44"},
      {"%x %X %#x %o", {A(255), A(255), A(255), A(8)}, "ff FF 0xff 10"},
      {"%lx", {A(-1L)}, "ffffffffffffffff"},
      {"%zu %ld %lld %llu", {A(size_t{3}), A(-4L), A(-5LL), A(6ULL)}, "3 -4 -5 6"},
      {"%5d|%-5d|%05d", {A(42), A(42), A(42)}, "   42|42   |00042"},
      {"%*d", {A(4), A(7)}, "   7"},
      {"%-*d|", {A(3), A(7)}, "7  |"},
      {"%.3s|%6s|%-6s|", {A("abcdef"), A("ab"), A("ab")}, "abc|    ab|ab    |"},
      {"%10@|", {A(std::string("ab"))}, "        ab|"},
      {"%f %.2f %e %g", {A(1.5), A(3.14159), A(1000.0), A(0.5)}, "1.500000 3.14 1.000000e+03 0.5"},
      {"%.1f", {A(2)}, "2.0"},                          // integers convert
      {"%d", {A(2.9)}, "2"},                            // doubles truncate
      {"%c%c", {A('h'), A(105)}, "hi"},
      {"%p", {A(reinterpret_cast<void*>(0x1f))}, "0x1f"},
      {"%p", {A(nullptr)}, "0x0"},
      {"%2$@ %1$@", {A(std::string("a")), A(std::string("b"))}, "b a"},
      {"%s", {A(std::string("std"))}, "std"},
      {"%d", {A(std::string("text"))}, "text"},        // mismatches print the value
      {"%d and %@", {A(1)}, "1 and %@"},               // missing argument never read
      {"%n", {A(1)}, "%n"},                             // never writes
      {"%y", {}, "%y"},
      {"trailing %", {}, "trailing %"},
      {"%.", {}, "%."},
      {"%d", {A(1), A(2)}, "1"},                        // extra arguments ignored
      {"%@", {A(Color::Red)}, "2"},
  };
  for (const auto& c : cases) EXPECT_EQ(EUKFormatLogString(c.format, c.args), c.expected) << c.format;
}

TEST(EUKFormatLogStringTest, HugeWidthsAreBounded) {
  EXPECT_LE(Format("%999999999d", 1).size(), 4096u);
  EXPECT_LE(Format("%*d", 999999999, 1).size(), 4096u);
}

}  // namespace
