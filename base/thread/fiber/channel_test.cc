#include "base/thread/fiber/channel.h"

#include <numeric>
#include <string>
#include <thread>
#include <vector>

#include "base/thread/fiber/permanent_event.h"
#include "gtest/gtest.h"

namespace thread {
namespace {

template <typename T>
void AwaitQueuedWriters(Channel<T>& ch, int n) {
  while (ch.queued_writers() < n) std::this_thread::yield();
}
template <typename T>
void AwaitQueuedReaders(Channel<T>& ch, int n) {
  while (ch.queued_readers() < n) std::this_thread::yield();
}

TEST(ChannelTest, UnbufferedWriteWaitsForAReaderThatTakesTheValueDirectly) {
  Channel<std::string> ch(0);
  std::thread writer([&] { ch.Write("hello"); });
  AwaitQueuedWriters(ch, 1);
  std::string value;
  EXPECT_TRUE(ch.Read(&value));
  writer.join();
  EXPECT_EQ(value, "hello");
  EXPECT_EQ(ch.buffered(), 0u);
}

TEST(ChannelTest, UnbufferedReadWaitsForAWriter) {
  Channel<int> ch(0);
  int value = 0;
  bool ok = false;
  std::thread reader([&] { ok = ch.Read(&value); });
  AwaitQueuedReaders(ch, 1);
  ch.Write(42);
  reader.join();
  EXPECT_TRUE(ok);
  EXPECT_EQ(value, 42);
}

TEST(ChannelTest, FullBufferQueuesTheWriterAndAReadPullsItsValueIn) {
  Channel<int> ch(2);
  ch.Write(1);
  ch.Write(2);
  std::thread writer([&] { ch.Write(3); });
  AwaitQueuedWriters(ch, 1);
  int value = 0;
  ASSERT_TRUE(ch.Read(&value));
  EXPECT_EQ(value, 1);
  writer.join();  // completed by the read's refill
  EXPECT_EQ(ch.queued_writers(), 0);
  EXPECT_EQ(ch.buffered(), 2u);
  ASSERT_TRUE(ch.Read(&value));
  EXPECT_EQ(value, 2);
  ASSERT_TRUE(ch.Read(&value));
  EXPECT_EQ(value, 3);
}

TEST(ChannelTest, ClosedChannelYieldsBufferedValuesThenNotOk) {
  struct Case {
    size_t capacity;
    std::vector<int> written;
  } cases[] = {{0, {}}, {1, {5}}, {3, {1, 2, 3}}};
  for (const Case& c : cases) {
    Channel<int> ch(c.capacity);
    for (int v : c.written) ch.Write(v);
    ch.Close();
    std::vector<int> read;
    int value = -1;
    while (ch.Read(&value)) read.push_back(value);
    EXPECT_EQ(read, c.written) << "capacity " << c.capacity;
    EXPECT_FALSE(ch.Read(&value));
  }
}

TEST(ChannelTest, ReadersQueuedAtCloseCompleteNotOk) {
  Channel<int> ch(1);
  std::vector<int> oks(3, -1);
  std::vector<std::thread> readers;
  for (int i = 0; i < 3; ++i) {
    readers.emplace_back([&, i] {
      int value = 0;
      oks[i] = ch.Read(&value) ? 1 : 0;
    });
  }
  AwaitQueuedReaders(ch, 3);
  ch.Close();
  for (auto& r : readers) r.join();
  EXPECT_EQ(oks, (std::vector<int>{0, 0, 0}));
}

TEST(ChannelTest, ACallReadingAndWritingTheSameChannelNeverPairsWithItself) {
  Channel<int> ch(0);
  int out = 1;
  int in = 0;
  bool ok = false;
  EXPECT_EQ(Select({ch.OnWrite(&out), ch.OnRead(&in, &ok)}, absl::Now() + absl::Milliseconds(1)), -1);
  EXPECT_EQ(ch.queued_readers() + ch.queued_writers(), 0);
}

TEST(ChannelTest, SelectPicksWhicheverChannelHasAValue) {
  Channel<int> a(1);
  Channel<int> b(1);
  b.Write(9);
  int va = 0, vb = 0;
  bool oka = false, okb = false;
  EXPECT_EQ(Select({a.OnRead(&va, &oka), b.OnRead(&vb, &okb)}), 1);
  EXPECT_TRUE(okb);
  EXPECT_EQ(vb, 9);
  EXPECT_EQ(a.queued_readers(), 0);
}

TEST(ChannelTest, CopyWriteLeavesTheSourceIntact) {
  Channel<std::string> ch(1);
  const std::string source = "kept";
  Select({ch.OnWriteCopy(&source)});
  std::string value;
  ASSERT_TRUE(ch.Read(&value));
  EXPECT_EQ(value, "kept");
  EXPECT_EQ(source, "kept");
}

TEST(ChannelTest, ManyWritersAndReadersDeliverEveryValueOnce) {
  for (size_t capacity : {size_t{0}, size_t{4}}) {
    Channel<int> ch(capacity);
    constexpr int kWriters = 4;
    constexpr int kPerWriter = 500;
    std::vector<std::thread> threads;
    std::vector<long> sums(kWriters, 0);
    for (int w = 0; w < kWriters; ++w) {
      threads.emplace_back([&, w] {
        for (int i = 1; i <= kPerWriter; ++i) ch.Write(w * kPerWriter + i);
      });
    }
    for (int r = 0; r < kWriters; ++r) {
      threads.emplace_back([&, r] {
        for (int i = 0; i < kPerWriter; ++i) {
          int v = 0;
          ASSERT_TRUE(ch.Read(&v));
          sums[r] += v;
        }
      });
    }
    for (auto& t : threads) t.join();
    long total = std::accumulate(sums.begin(), sums.end(), 0L);
    long n = kWriters * kPerWriter;
    EXPECT_EQ(total, n * (n + 1) / 2) << "capacity " << capacity;
  }
}

class ChannelDeathTest : public ::testing::Test {
 protected:
  void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(ChannelDeathTest, ClosingTwiceIsFatal) {
  Channel<int> ch(0);
  ch.Close();
  EXPECT_DEATH(ch.Close(), "Calling Close\\(\\) on closed channel");
}

TEST_F(ChannelDeathTest, WritingAfterCloseIsFatal) {
  Channel<int> ch(1);
  ch.Close();
  EXPECT_DEATH(ch.Write(1), "Calling Write\\(\\) on closed channel");
}

TEST_F(ChannelDeathTest, ClosingWithABlockedWriterIsFatal) {
  EXPECT_DEATH(
      {
        Channel<int> ch(0);
        std::thread writer([&] { ch.Write(1); });
        AwaitQueuedWriters(ch, 1);
        ch.Close();
      },
      "Calling Close\\(\\) on channel with blocked writers");
}

}  // namespace
}  // namespace thread
