#include "base/util/task/comparing_output_stream.h"

#include <cstring>

namespace gtl {

ComparingOutputStream::ComparingOutputStream(char* block, size_t expectedSize)
    : start_(block), cursor_(block + kInitialScratch), end_(block + kInitialScratch + expectedSize) {}

bool ComparingOutputStream::compare(const char* data, size_t size) {
  if (mismatch_) return false;
  if (size > static_cast<size_t>(end_ - cursor_) || std::memcmp(data, cursor_, size) != 0) {
    mismatch_ = true;
    return false;
  }
  cursor_ += size;
  return true;
}

bool ComparingOutputStream::Settle() {
  if (pending_ == 0) return !mismatch_;
  size_t size = pending_;
  pending_ = 0;
  return compare(start_, size);
}

bool ComparingOutputStream::Next(void** data, int* size) {
  if (!Settle()) return false;
  pending_ = static_cast<size_t>(cursor_ - start_);
  *data = start_;
  *size = static_cast<int>(pending_);
  return true;
}

void ComparingOutputStream::BackUp(int count) {
  if (count <= 0) return;
  pending_ -= static_cast<size_t>(count) < pending_ ? static_cast<size_t>(count) : pending_;
}

int64_t ComparingOutputStream::ByteCount() const {
  // The scratch handed out counts as written: the coded stream derives its
  // own byte count from this and checks it against the message size.
  return static_cast<int64_t>(cursor_ - start_) - static_cast<int64_t>(kInitialScratch) +
         static_cast<int64_t>(pending_);
}

bool ComparingOutputStream::WriteAliasedRaw(const void* data, int size) {
  if (!Settle()) return false;
  if (size < 0) return false;
  return compare(static_cast<const char*>(data), static_cast<size_t>(size));
}

bool ComparingOutputStream::WriteCord(const absl::Cord& cord) {
  if (!Settle()) return false;
  for (absl::string_view chunk : cord.Chunks()) {
    if (!compare(chunk.data(), chunk.size())) return false;
  }
  return true;
}

}  // namespace gtl
