#pragma once

#include <cstddef>
#include <cstdint>

#include <google/protobuf/io/zero_copy_stream.h>

#include "absl/strings/cord.h"

namespace gtl {

// A zero-copy output stream that compares what is written with expected
// bytes instead of storing it. The caller's block holds 512 bytes of initial
// scratch space followed by the expected bytes; everything before the first
// byte not yet compared is scratch, so the space handed out grows as the
// comparison advances and never overlaps bytes still to be compared.
class ComparingOutputStream : public google::protobuf::io::ZeroCopyOutputStream {
 public:
  static constexpr size_t kInitialScratch = 512;

  // |block| holds kInitialScratch + |expectedSize| bytes, the expected ones
  // last.
  ComparingOutputStream(char* block, size_t expectedSize);

  bool Next(void** data, int* size) override;
  void BackUp(int count) override;
  // Bytes compared so far plus the scratch handed out and not backed up.
  int64_t ByteCount() const override;
  // Bytes compared so far.
  int64_t ComparedCount() const { return static_cast<int64_t>(cursor_ - start_) - kInitialScratch; }
  bool WriteAliasedRaw(const void* data, int size) override;
  bool AllowsAliasing() const override { return true; }
  bool WriteCord(const absl::Cord& cord);

  // Compares the scratch bytes last handed out. False at a difference.
  bool Settle();
  // True when every expected byte was matched and nothing differed.
  bool MatchedAll() const { return !mismatch_ && cursor_ == end_; }

 private:
  bool compare(const char* data, size_t size);

  char* start_;
  char* cursor_;
  char* end_;
  size_t pending_ = 0;
  bool mismatch_ = false;
};

}  // namespace gtl
