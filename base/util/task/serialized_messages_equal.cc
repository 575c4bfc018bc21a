#include "base/util/task/serialized_messages_equal.h"

#include <memory>

#include <google/protobuf/io/coded_stream.h>
#include <google/protobuf/io/zero_copy_stream_impl_lite.h>
#include <google/protobuf/message_lite.h>

#include "base/util/task/comparing_output_stream.h"

namespace gtl {

namespace {
constexpr size_t kStackBlock = 1024;
}

bool SerializeDeterministicallyTo(const google::protobuf::MessageLite& message,
                                  google::protobuf::io::ZeroCopyOutputStream* stream) {
  google::protobuf::io::CodedOutputStream coded(stream);
  coded.SetSerializationDeterministic(true);
  coded.EnableAliasing(stream->AllowsAliasing());
  message.SerializePartialToCodedStream(&coded);
  coded.Trim();
  return !coded.HadError();
}

bool SerializedMessagesEqual(const google::protobuf::MessageLite& a, const google::protobuf::MessageLite& b) {
  size_t size = a.ByteSizeLong();
  if (size != b.ByteSizeLong()) return false;
  if (size == 0) return true;

  size_t blockSize = size + ComparingOutputStream::kInitialScratch;
  char stackBlock[kStackBlock];
  std::unique_ptr<char[]> heapBlock;
  char* block = stackBlock;
  if (blockSize > kStackBlock) {
    heapBlock.reset(new char[blockSize]);
    block = heapBlock.get();
  }

  char* expected = block + ComparingOutputStream::kInitialScratch;
  {
    google::protobuf::io::ArrayOutputStream out(expected, static_cast<int>(size));
    if (!SerializeDeterministicallyTo(a, &out) || out.ByteCount() != static_cast<int64_t>(size)) return false;
  }

  ComparingOutputStream comparing(block, size);
  if (!SerializeDeterministicallyTo(b, &comparing)) return false;
  if (!comparing.Settle()) return false;
  return comparing.MatchedAll();
}

}  // namespace gtl
