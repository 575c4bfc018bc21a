#include <gtest/gtest.h>

#include <dlfcn.h>

#include <regex>

#include "app/Logging/EUKLogCallstack.h"

// Start of the exported function that holds the return address |pc|.
inline void* FunctionContaining(void* pc) {
  Dl_info info{};
  if (!dladdr(static_cast<char*>(pc) - 1, &info)) return nullptr;
  return info.dli_saddr;
}

// Outside the anonymous namespace so that its symbol is exported.
__attribute__((noinline)) std::shared_ptr<EUKLogSymbolCallstack> SymbolCaptureProbe(uint64_t ignored) {
  auto r = EUKLogSymbolCallstack::symbolCallstackIgnoringFrameCount(ignored);
  asm volatile("" ::: "memory");
  return r;
}

namespace {

// Returns the address call stack seen from |depth| nested calls.
__attribute__((noinline)) std::shared_ptr<EUKLogAddressCallstack> CaptureAtDepth(int depth, uint64_t ignored) {
  if (depth > 0) {
    auto r = CaptureAtDepth(depth - 1, ignored);
    asm volatile("" ::: "memory");
    return r;
  }
  return EUKLogAddressCallstack::addressCallstackIgnoringFrameCount(ignored);
}

}  // namespace

__attribute__((noinline)) void* AddressCaptureProbe(std::shared_ptr<EUKLogAddressCallstack>* out) {
  *out = EUKLogAddressCallstack::addressCallstackIgnoringFrameCount(0);
  asm volatile("" ::: "memory");
  return reinterpret_cast<void*>(&AddressCaptureProbe);
}

namespace {

TEST(EUKLogCallstackTest, FirstKeptFrameIsTheCaller) {
  std::shared_ptr<EUKLogAddressCallstack> stack;
  void* fn = AddressCaptureProbe(&stack);
  ASSERT_TRUE(stack);
  EXPECT_EQ(FunctionContaining(stack->filteredAddresses()[0]), fn);

  auto symbols = SymbolCaptureProbe(0);
  ASSERT_TRUE(symbols);
  ASSERT_FALSE(symbols->symbols().empty());
  EXPECT_NE(symbols->symbols()[0].find("SymbolCaptureProbe"), std::string::npos) << symbols->symbols()[0];
  // Ignoring one more frame starts at the probe's caller.
  auto outer = SymbolCaptureProbe(1);
  EXPECT_EQ(outer->symbols().size() + 1, symbols->symbols().size());
}

TEST(EUKLogCallstackTest, TooManyIgnoredFramesIsAbsent) {
  EXPECT_FALSE(EUKLogAddressCallstack::addressCallstackIgnoringFrameCount(100000));
  EXPECT_FALSE(EUKLogSymbolCallstack::symbolCallstackIgnoringFrameCount(100000));
}

TEST(EUKLogCallstackTest, DeepStacksAreCapturedWhole) {
  auto shallow = CaptureAtDepth(0, 0);
  auto deep = CaptureAtDepth(300, 0);
  ASSERT_TRUE(shallow && deep);
  EXPECT_EQ(deep->frameCount(), shallow->frameCount() + 300);
  EXPECT_GT(deep->addressCount(), 256u);
}

TEST(EUKLogCallstackTest, AddressEnumerationAndDescription) {
  auto stack = EUKLogAddressCallstack::withAddresses({reinterpret_cast<void*>(0x10), reinterpret_cast<void*>(0x20),
                                                      reinterpret_cast<void*>(0x30)});
  std::vector<std::pair<void*, uint64_t>> seen;
  stack->enumerateAddresses([&](void* a, uint64_t i, bool* stop) {
    seen.emplace_back(a, i);
    if (i == 1) *stop = true;
  });
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[1], std::make_pair(reinterpret_cast<void*>(0x20), uint64_t{1}));

  EXPECT_TRUE(std::regex_match(stack->description(),
                               std::regex("<EUKLogAddressCallstack 0x[0-9a-f]+> \\{ 0x10, 0x20, 0x30 \\}")))
      << stack->description();
  auto single = EUKLogAddressCallstack::withAddresses({reinterpret_cast<void*>(0xab)});
  EXPECT_TRUE(std::regex_match(single->description(), std::regex("<EUKLogAddressCallstack 0x[0-9a-f]+> \\{ 0xab \\}")))
      << single->description();
  EXPECT_FALSE(EUKLogAddressCallstack::withAddresses({}));
}

TEST(EUKLogCallstackTest, Equality) {
  auto a = EUKLogAddressCallstack::withAddresses({reinterpret_cast<void*>(1), reinterpret_cast<void*>(2)});
  auto b = EUKLogAddressCallstack::withAddresses({reinterpret_cast<void*>(1), reinterpret_cast<void*>(2)});
  auto c = EUKLogAddressCallstack::withAddresses({reinterpret_cast<void*>(1), reinterpret_cast<void*>(3)});
  EXPECT_TRUE(a->isEqual(*b));
  EXPECT_EQ(a->hash(), 2u);
  EXPECT_FALSE(a->isEqual(*c));
  EUKLogSymbolCallstack s1({"a", "b"}), s2({"a", "b"}), s3({"a"});
  EXPECT_TRUE(s1.isEqual(s2));
  EXPECT_EQ(s1.hash(), s2.hash());
  EXPECT_FALSE(s1.isEqual(s3));
  EXPECT_FALSE(s1.isEqual(*a));
  EXPECT_EQ(EUKLogSymbolCallstack({"main", "0 x (y+1)"}).description(), "(\n    main,\n    \"0 x (y+1)\"\n)");
}

}  // namespace
