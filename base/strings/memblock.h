#pragma once

// Read-only blocks of bytes that can be pinned in physical memory. Model data
// travels between graph calculators as std::unique_ptr<strings::MemBlock>.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>

namespace strings {

class MemBlock {
 public:
  MemBlock(const MemBlock&) = delete;
  MemBlock& operator=(const MemBlock&) = delete;
  virtual ~MemBlock() = default;

  const char* data() const { return data_; }
  size_t size() const { return size_; }
  // Bytes currently pinned, from the start of the block.
  size_t locked_bytes() const { return locked_; }

  // Pins the block from its start up to |end| (-1 or past the end: the whole
  // block), whole pages only, in chunks of at most |max_chunk| bytes (0: one
  // piece). With |allow_partial|, a shortage of lockable memory shrinks the
  // chunk instead of failing; true then means something stayed pinned.
  // Otherwise any failure unpins everything and returns false.
  virtual bool MLock(bool allow_partial, int64_t max_chunk, int64_t end = -1);
  // Unpins whatever is pinned. A failing munlock is fatal.
  virtual void MUnlock();
  // (-1, lockable size + the block's own bookkeeping).
  virtual std::pair<int64_t, int64_t> Footprint() const;

 protected:
  MemBlock(const char* data, size_t size)
      : data_(data), size_(size), lock_base_(data), lockable_size_(size) {}

 private:
  const char* data_;
  size_t size_;
  const char* lock_base_;
  size_t lockable_size_;
  size_t locked_ = 0;
};

// Owns a heap string; unpins and frees it on destruction.
class StringDataMemBlock : public MemBlock {
 public:
  explicit StringDataMemBlock(std::unique_ptr<std::string> owned);
  explicit StringDataMemBlock(std::string owned)
      : StringDataMemBlock(std::make_unique<std::string>(std::move(owned))) {}
  ~StringDataMemBlock() override;

 private:
  std::unique_ptr<std::string> owned_;
};

// Bytes owned elsewhere (embedded data that lives for the whole process).
// Destruction neither unpins nor frees.
class NoCleanupMemBlock : public MemBlock {
 public:
  NoCleanupMemBlock(const char* data, size_t size) : MemBlock(data, size) {}
};

// A new array holding |text| and its terminator (null gives null).
std::unique_ptr<char[]> NewCStringCopy(const char* text);

namespace internal {
// Seams for the pinning calls (tests only); null restores the real ones.
using MlockFunction = int (*)(const void* addr, size_t len);
void SetMlockFunctionsForTesting(MlockFunction mlock_fn, MlockFunction munlock_fn);
}  // namespace internal

}  // namespace strings
