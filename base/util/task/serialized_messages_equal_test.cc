#include "base/util/task/serialized_messages_equal.h"

#include <google/protobuf/struct.pb.h>
#include <gtest/gtest.h>

#include "base/util/task/comparing_output_stream.h"
#include "protos/rpc/status.pb.h"

namespace gtl {
namespace {

zintra::rpc::Status WithMessageOfSize(size_t bytes, char last = 'x') {
  zintra::rpc::Status m;
  m.set_code(3);
  std::string text(bytes, 'a');
  // Shrink the text until the length prefix fits too.
  do {
    text.pop_back();
    m.set_message(text + last);
  } while (m.ByteSizeLong() > bytes);
  return m;
}

TEST(SerializedMessagesEqualTest, EmptyMessagesAreEqual) {
  EXPECT_TRUE(SerializedMessagesEqual(zintra::rpc::Status(), zintra::rpc::Status()));
}

TEST(SerializedMessagesEqualTest, DifferentSizesAreUnequal) {
  EXPECT_FALSE(SerializedMessagesEqual(WithMessageOfSize(100), WithMessageOfSize(101)));
}

TEST(SerializedMessagesEqualTest, LastByteDecidesAtEverySize) {
  // Below, at and above the stack block, and well past the first scratch area.
  for (size_t size : {20, 512, 513, 600, 5000, 100000}) {
    zintra::rpc::Status a = WithMessageOfSize(size);
    ASSERT_EQ(a.ByteSizeLong(), size);
    EXPECT_TRUE(SerializedMessagesEqual(a, WithMessageOfSize(size))) << size;
    EXPECT_FALSE(SerializedMessagesEqual(a, WithMessageOfSize(size, 'y'))) << size;
  }
}

TEST(SerializedMessagesEqualTest, ManyDetailsDifferingDeepInside) {
  zintra::rpc::Status a;
  for (int i = 0; i < 300; ++i) {
    auto* d = a.add_details();
    d->set_type_url("type.example/" + std::to_string(i));
    d->set_value(std::string(40, 'v'));
  }
  zintra::rpc::Status b = a;
  EXPECT_TRUE(SerializedMessagesEqual(a, b));
  b.mutable_details(250)->set_value(std::string(39, 'v') + "w");
  EXPECT_FALSE(SerializedMessagesEqual(a, b));
}

TEST(SerializedMessagesEqualTest, MapInsertionOrderDoesNotMatter) {
  google::protobuf::Struct a;
  google::protobuf::Struct b;
  for (int i = 0; i < 50; ++i) (*a.mutable_fields())["k" + std::to_string(i)].set_number_value(i);
  for (int i = 49; i >= 0; --i) (*b.mutable_fields())["k" + std::to_string(i)].set_number_value(i);
  EXPECT_TRUE(SerializedMessagesEqual(a, b));
  (*b.mutable_fields())["k7"].set_number_value(8);
  EXPECT_FALSE(SerializedMessagesEqual(a, b));
}

TEST(ComparingOutputStreamTest, ScratchGrowsAndAliasedWritesCompare) {
  std::string expected = "hello world";
  std::vector<char> block(ComparingOutputStream::kInitialScratch + expected.size());
  std::copy(expected.begin(), expected.end(), block.begin() + ComparingOutputStream::kInitialScratch);
  ComparingOutputStream stream(block.data(), expected.size());

  void* data;
  int size;
  ASSERT_TRUE(stream.Next(&data, &size));
  EXPECT_EQ(size, 512);
  std::memcpy(data, "hello", 5);
  stream.BackUp(size - 5);
  EXPECT_TRUE(stream.WriteAliasedRaw(" wor", 4));
  EXPECT_EQ(stream.ComparedCount(), 9);
  ASSERT_TRUE(stream.Next(&data, &size));
  EXPECT_EQ(size, 512 + 9);
  std::memcpy(data, "lX", 2);
  stream.BackUp(size - 2);
  EXPECT_FALSE(stream.Settle());
  EXPECT_FALSE(stream.MatchedAll());
  EXPECT_FALSE(stream.WriteCord(absl::Cord("ld")));
}

}  // namespace
}  // namespace gtl
