#include "communication/stennic/persistent_queue/persistent_queue.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "platform/rtc/testing/LogCapture.h"

namespace stennic {
namespace {

using com::zintra::wolk::mediaengines::sdk::QueueState;

class PersistentQueueTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "pqueue-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  std::string Path(const std::string& name) const { return dir_ + "/" + name; }
  bool Exists(const std::string& name) const { return std::filesystem::exists(Path(name)); }
  void WriteFile(const std::string& name, const std::string& bytes) const {
    std::ofstream out(Path(name), std::ios::binary | std::ios::trunc);
    out << bytes;
  }
  std::string ReadFile(const std::string& name) const {
    std::ifstream in(Path(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  void WriteState(std::optional<int> head, std::optional<int> size, std::optional<int> capacity) const {
    QueueState state;
    if (head) state.set_head(*head);
    if (size) state.set_size(*size);
    if (capacity) state.set_capacity(*capacity);
    WriteFile("metadata", state.SerializeAsString());
  }
  QueueState ReadState() const {
    QueueState state;
    EXPECT_TRUE(state.ParseFromString(ReadFile("metadata")));
    return state;
  }

  static std::unique_ptr<QueueItem> Item(const std::string& payload, int32_t id = 0) {
    auto item = std::make_unique<QueueItem>();
    item->payload.SetData(payload.data(), payload.size());
    item->id = id;
    return item;
  }
  static std::string FrontText(PersistentQueue& queue) {
    QueueItem* item = queue.Peek();
    if (!item) return "<none>";
    return std::string(reinterpret_cast<const char*>(item->payload.data()), item->payload.size());
  }

  std::string dir_;
};

TEST_F(PersistentQueueTest, FreshDirectoryStartsEmptyAndFirstPushWritesSlotZeroAndMetadataBytes) {
  PersistentQueue queue(dir_);
  EXPECT_TRUE(queue.empty());
  EXPECT_EQ(queue.capacity(), 30);
  EXPECT_EQ(queue.Peek(), nullptr);
  queue.Pop();  // Nothing to drop.
  EXPECT_EQ(queue.size(), 0);

  ASSERT_TRUE(queue.Push(Item("first", 7)));
  EXPECT_EQ(ReadFile("buffer_0"), "first");
  // head 0, size 1, capacity 30, each as a varint field.
  EXPECT_EQ(ReadFile("metadata"), std::string("\x08\x00\x10\x01\x18\x1e", 6));
  EXPECT_EQ(FrontText(queue), "first");
  EXPECT_EQ(queue.Peek()->id, 7);

  ASSERT_TRUE(queue.Push(Item("")));
  EXPECT_TRUE(Exists("buffer_1"));
  EXPECT_EQ(ReadFile("buffer_1"), "");
  queue.Pop();
  EXPECT_FALSE(Exists("buffer_0"));
  ASSERT_NE(queue.Peek(), nullptr);
  EXPECT_EQ(queue.Peek()->payload.size(), 0u);
}

TEST_F(PersistentQueueTest, FullQueueRefusesAndRingWrapsAfterPop) {
  PersistentQueue queue(dir_);
  for (int i = 0; i < 30; ++i) ASSERT_TRUE(queue.Push(Item("e" + std::to_string(i), i)));
  EXPECT_FALSE(queue.Push(Item("overflow")));
  EXPECT_EQ(queue.size(), 30);

  queue.Pop();
  ASSERT_TRUE(queue.Push(Item("wrapped")));
  EXPECT_EQ(ReadFile("buffer_0"), "wrapped");
  QueueState state = ReadState();
  EXPECT_EQ(state.head(), 1);
  EXPECT_EQ(state.size(), 30);

  // Popping through the ring keeps order and identifiers of this process.
  for (int i = 1; i < 30; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(FrontText(queue), "e" + std::to_string(i));
    EXPECT_EQ(queue.Peek()->id, i);
    queue.Pop();
  }
  EXPECT_EQ(FrontText(queue), "wrapped");
}

TEST_F(PersistentQueueTest, RestartResumesWithOldestFrontAndZeroIdentifiers) {
  {
    PersistentQueue queue(dir_);
    ASSERT_TRUE(queue.Push(Item("a", 1)));
    ASSERT_TRUE(queue.Push(Item("b", 2)));
    ASSERT_TRUE(queue.Push(Item("c", 3)));
  }
  PersistentQueue queue(dir_);
  EXPECT_EQ(queue.size(), 3);
  EXPECT_EQ(FrontText(queue), "a");
  EXPECT_EQ(queue.Peek()->id, 0);
  queue.Pop();
  EXPECT_EQ(FrontText(queue), "b");
  EXPECT_EQ(queue.Peek()->id, 0);
}

TEST_F(PersistentQueueTest, UnreadableHeadFilesAreSkippedAndStateSaved) {
  const struct {
    const char* name;
    void (*damage)(const std::string& path);
  } cases[] = {
      {"missing", [](const std::string& path) { std::filesystem::remove(path); }},
      {"directory", [](const std::string& path) {
         std::filesystem::remove(path);
         std::filesystem::create_directory(path);
       }},
      {"pipe", [](const std::string& path) {
         std::filesystem::remove(path);
         mkfifo(path.c_str(), 0600);
       }},
      {"oversized", [](const std::string& path) {
         std::filesystem::resize_file(path, PersistentQueue::kMaxItemBytes + 1);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directory(dir_);
    {
      PersistentQueue queue(dir_);
      for (const char* text : {"a", "b", "c"}) ASSERT_TRUE(queue.Push(Item(text)));
    }
    c.damage(Path("buffer_0"));
    platform::rtc::LogCapture log;
    PersistentQueue queue(dir_);
    EXPECT_EQ(queue.size(), 2);
    EXPECT_EQ(FrontText(queue), "b");
    QueueState state = ReadState();
    EXPECT_EQ(state.head(), 1);
    EXPECT_EQ(state.size(), 2);
  }
}

TEST_F(PersistentQueueTest, HostileMetadataStartsAnEmptyUsableQueue) {
  const struct {
    const char* name;
    std::string bytes;
    int want_capacity;
  } cases[] = {
      {"garbage", std::string("\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff", 11), 30},
      {"truncated varint", std::string("\x08\x80", 2), 30},
      {"negative head", [] { QueueState s; s.set_head(-1); s.set_size(1); return s.SerializeAsString(); }(), 30},
      {"head past capacity", [] { QueueState s; s.set_head(30); s.set_size(1); return s.SerializeAsString(); }(), 30},
      {"size past capacity", [] { QueueState s; s.set_head(0); s.set_size(31); s.set_capacity(30); return s.SerializeAsString(); }(), 30},
      {"negative size", [] { QueueState s; s.set_head(0); s.set_size(-3); return s.SerializeAsString(); }(), 30},
      {"negative capacity", [] { QueueState s; s.set_head(0); s.set_size(0); s.set_capacity(-5); return s.SerializeAsString(); }(), 30},
      {"huge capacity", [] { QueueState s; s.set_head(2147483000); s.set_size(2147483000); s.set_capacity(2147483647); return s.SerializeAsString(); }(), 30},
      {"small capacity kept", [] { QueueState s; s.set_head(5); s.set_size(1); s.set_capacity(4); return s.SerializeAsString(); }(), 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFile("metadata", c.bytes);
    platform::rtc::LogCapture log(rtc::LS_WARNING);
    PersistentQueue queue(dir_);
    EXPECT_EQ(queue.size(), 0);
    EXPECT_EQ(queue.Peek(), nullptr);
    EXPECT_EQ(queue.capacity(), c.want_capacity);
    EXPECT_TRUE(log.Contains("starting empty"));
    ASSERT_TRUE(queue.Push(Item("x")));
    EXPECT_EQ(ReadFile("buffer_0"), "x");
    queue.Clear();
  }
}

TEST_F(PersistentQueueTest, FailedWriteRollsBackAndPushAnswersFalse) {
  const struct {
    const char* name;
    const char* blocked;  // Made a directory so that writing it fails.
  } cases[] = {{"element file", "buffer_1"}, {"metadata file", "metadata"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directory(dir_);
    {
      PersistentQueue queue(dir_);
      ASSERT_TRUE(queue.Push(Item("kept", 4)));
      const std::string before = ReadFile("metadata");
      std::filesystem::remove(Path(c.blocked));
      std::filesystem::create_directory(Path(c.blocked));

      EXPECT_FALSE(queue.Push(Item("lost")));
      EXPECT_EQ(queue.size(), 1);
      EXPECT_EQ(FrontText(queue), "kept");
      if (std::string(c.blocked) == "metadata") {
        EXPECT_FALSE(Exists("buffer_1"));
      } else {
        EXPECT_EQ(ReadFile("metadata"), before);
      }
      std::filesystem::remove_all(Path(c.blocked));
      // Once the obstacle is gone the same slot is used.
      ASSERT_TRUE(queue.Push(Item("next")));
      EXPECT_EQ(ReadFile("buffer_1"), "next");
    }
    PersistentQueue reopened(dir_);
    EXPECT_EQ(reopened.size(), 2);
    EXPECT_EQ(FrontText(reopened), "kept");
  }
}

TEST_F(PersistentQueueTest, ClearRemovesFilesAndNextPushStartsAtSlotZero) {
  PersistentQueue queue(dir_);
  ASSERT_TRUE(queue.Push(Item("a")));
  ASSERT_TRUE(queue.Push(Item("b")));
  queue.Pop();
  queue.Clear();
  EXPECT_TRUE(queue.empty());
  EXPECT_EQ(queue.Peek(), nullptr);
  EXPECT_FALSE(Exists("metadata"));
  EXPECT_FALSE(Exists("buffer_1"));
  ASSERT_TRUE(queue.Push(Item("c")));
  EXPECT_EQ(ReadFile("buffer_0"), "c");
}

}  // namespace
}  // namespace stennic
