#include "base/strings/memblock.h"

#include <errno.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <ostream>
#include <vector>

#include "gmock/gmock.h"
#include "gtest/gtest.h"

namespace strings {
namespace {

using ::testing::ElementsAre;

const size_t kPage = static_cast<size_t>(sysconf(_SC_PAGESIZE));

// A scripted mlock: refuses lengths above a limit with ENOMEM, or fails with
// a given errno from a given call on.
struct FakeMemory {
  size_t enomem_above = SIZE_MAX;
  int fail_from_call = -1;
  int fail_errno = EPERM;
  bool munlock_fails = false;
  std::vector<size_t> mlock_calls;      // lengths, in pages (rounded up)
  std::vector<size_t> munlock_lengths;  // bytes
};
FakeMemory* fake = nullptr;

int FakeMlock(const void*, size_t len) {
  const int call = static_cast<int>(fake->mlock_calls.size());
  fake->mlock_calls.push_back((len + kPage - 1) / kPage);
  if (fake->fail_from_call >= 0 && call >= fake->fail_from_call) {
    errno = fake->fail_errno;
    return -1;
  }
  if (len > fake->enomem_above) {
    errno = ENOMEM;
    return -1;
  }
  return 0;
}

int FakeMunlock(const void*, size_t len) {
  fake->munlock_lengths.push_back(len);
  if (fake->munlock_fails) {
    errno = EINVAL;
    return -1;
  }
  return 0;
}

class MemBlockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fake = &memory_;
    internal::SetMlockFunctionsForTesting(&FakeMlock, &FakeMunlock);
  }
  void TearDown() override {
    internal::SetMlockFunctionsForTesting(nullptr, nullptr);
    fake = nullptr;
  }
  static std::string Pages(size_t pages) { return std::string(pages * kPage, 'x'); }

  FakeMemory memory_;
};

TEST_F(MemBlockTest, BlockSmallerThanAPageLocksNothing) {
  StringDataMemBlock block(std::string(kPage - 1, 'x'));
  EXPECT_TRUE(block.MLock(false, 0));
  EXPECT_EQ(block.locked_bytes(), 0u);
  EXPECT_TRUE(memory_.mlock_calls.empty());
}

struct LockCase {
  const char* name;
  size_t block_pages;
  int64_t max_chunk;  // bytes
  int64_t end;        // bytes, -1 for the whole block
  std::vector<size_t> calls;
  size_t locked_pages;
};

void PrintTo(const LockCase& c, std::ostream* os) { *os << c.name; }

class MemBlockLockTest : public MemBlockTest, public ::testing::WithParamInterface<LockCase> {};

TEST_P(MemBlockLockTest, LocksWholePagesInChunksUpToTheEnd) {
  const LockCase& c = GetParam();
  StringDataMemBlock block(Pages(c.block_pages));
  EXPECT_TRUE(block.MLock(false, c.max_chunk, c.end));
  EXPECT_EQ(memory_.mlock_calls, c.calls);
  EXPECT_EQ(block.locked_bytes(), c.locked_pages * kPage);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MemBlockLockTest,
    ::testing::Values(LockCase{"WholeBlockAtOnce", 10, 0, -1, {10}, 10},
                      LockCase{"Chunked", 10, static_cast<int64_t>(3 * kPage), -1, {3, 3, 3, 1}, 10},
                      LockCase{"ChunkRoundedUpToAPage", 3, 1, -1, {1, 1, 1}, 3},
                      LockCase{"EndBelowTheSize", 10, 0, static_cast<int64_t>(4 * kPage), {4}, 4},
                      LockCase{"EndPastTheSize", 4, 0, static_cast<int64_t>(40 * kPage), {4}, 4},
                      LockCase{"EndBelowAPage", 4, 0, static_cast<int64_t>(kPage / 2), {}, 0}),
    [](const ::testing::TestParamInfo<LockCase>& info) { return info.param.name; });

TEST_F(MemBlockTest, ShortageShrinksTheChunkByATenthRoundedToPages) {
  memory_.enomem_above = 50 * kPage;
  StringDataMemBlock block(Pages(100));
  EXPECT_TRUE(block.MLock(true, 0));
  EXPECT_EQ(block.locked_bytes(), 100 * kPage);
  // 100 -> 90 -> 81 -> 73 -> 66 -> 60 -> 54 -> 49 pages, then 49-page
  // chunks succeed and the rest follows.
  EXPECT_THAT(memory_.mlock_calls, ElementsAre(100, 90, 81, 73, 66, 60, 54, 49, 49, 2));
}

TEST_F(MemBlockTest, ShortageGivesUpAfterNineReductions) {
  memory_.enomem_above = 0;
  StringDataMemBlock block(Pages(1000));
  EXPECT_FALSE(block.MLock(true, 0));
  EXPECT_EQ(memory_.mlock_calls.size(), 10u);
  EXPECT_EQ(block.locked_bytes(), 0u);
}

TEST_F(MemBlockTest, ShortageNeverShrinksBelowTenPagesAndKeepsWhatIsLocked) {
  memory_.enomem_above = 4 * kPage;
  StringDataMemBlock block(Pages(30));
  // 8-page chunks: the first fails, and 8 pages is already below 10.
  EXPECT_FALSE(block.MLock(true, static_cast<int64_t>(8 * kPage)));
  EXPECT_THAT(memory_.mlock_calls, ElementsAre(8));

  memory_.mlock_calls.clear();
  memory_.enomem_above = SIZE_MAX;
  memory_.fail_from_call = 2;
  memory_.fail_errno = ENOMEM;
  StringDataMemBlock partly(Pages(30));
  EXPECT_TRUE(partly.MLock(true, static_cast<int64_t>(8 * kPage)));
  EXPECT_EQ(partly.locked_bytes(), 16 * kPage);
}

TEST_F(MemBlockTest, FailureWithoutPartialLockingUnlocksEverything) {
  for (int err : {ENOMEM, EPERM}) {
    memory_ = FakeMemory();
    memory_.fail_from_call = 2;
    memory_.fail_errno = err;
    StringDataMemBlock block(Pages(10));
    EXPECT_FALSE(block.MLock(/*allow_partial=*/err == EPERM, static_cast<int64_t>(2 * kPage)));
    EXPECT_EQ(block.locked_bytes(), 0u);
    EXPECT_THAT(memory_.munlock_lengths, ElementsAre(4 * kPage)) << "errno " << err;
  }
}

TEST_F(MemBlockTest, DestructionUnlocksOwnedDataButNotEmbeddedData) {
  static const char kEmbedded[3 * 4096 * 4] = {};
  {
    StringDataMemBlock owned(Pages(3));
    ASSERT_TRUE(owned.MLock(false, 0));
  }
  EXPECT_THAT(memory_.munlock_lengths, ElementsAre(3 * kPage));

  memory_.munlock_lengths.clear();
  {
    NoCleanupMemBlock embedded(kEmbedded, sizeof(kEmbedded));
    ASSERT_TRUE(embedded.MLock(false, 0));
    EXPECT_GT(embedded.locked_bytes(), 0u);
  }
  EXPECT_TRUE(memory_.munlock_lengths.empty());
}

TEST_F(MemBlockTest, MUnlockResetsAndFootprintCountsTheBookkeeping) {
  StringDataMemBlock block(Pages(2));
  block.MUnlock();
  EXPECT_TRUE(memory_.munlock_lengths.empty());
  ASSERT_TRUE(block.MLock(false, 0));
  block.MUnlock();
  EXPECT_EQ(block.locked_bytes(), 0u);
  EXPECT_EQ(block.Footprint(), std::make_pair(int64_t{-1}, static_cast<int64_t>(2 * kPage + 48)));
  EXPECT_EQ(std::string(block.data(), block.size()), Pages(2));
}

TEST_F(MemBlockTest, FailingMunlockIsFatal) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(
      {
        memory_.munlock_fails = true;
        NoCleanupMemBlock block(nullptr, 2 * kPage);
        block.MLock(false, 0);
        block.MUnlock();
      },
      "Could not unlock memory");
}

TEST(NewCStringCopyTest, CopiesWithTerminatorAndKeepsNull) {
  EXPECT_EQ(NewCStringCopy(nullptr), nullptr);
  const char* text = "model";
  std::unique_ptr<char[]> copy = NewCStringCopy(text);
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy.get(), text);
  EXPECT_STREQ(copy.get(), "model");
}

}  // namespace
}  // namespace strings
