#include "base/strings/memblock.h"

#include <errno.h>
#include <string.h>
#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <cstring>

#include "absl/base/internal/raw_logging.h"
#include "base/init/vlog.h"

namespace strings {
namespace {

// A shortage of lockable memory shrinks the chunk by a tenth at most this
// many times, and never below this many pages.
constexpr int kMaxReductions = 9;
constexpr size_t kMinReducedPages = 10;
// What a block keeps besides its bytes, for footprint accounting.
constexpr int64_t kBlockOverhead = 48;

int RealMlock(const void* addr, size_t len) { return mlock(addr, len); }
int RealMunlock(const void* addr, size_t len) { return munlock(addr, len); }

std::atomic<internal::MlockFunction> mlock_function{&RealMlock};
std::atomic<internal::MlockFunction> munlock_function{&RealMunlock};

size_t RoundUpToPage(size_t bytes, size_t page) { return (bytes + page - 1) / page * page; }

}  // namespace

bool MemBlock::MLock(bool allow_partial, int64_t max_chunk, int64_t end) {
  const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
  size_t chunk = max_chunk > 0 ? RoundUpToPage(static_cast<size_t>(max_chunk), page) : 0;
  size_t limit = lockable_size_;
  if (end != -1 && end < static_cast<int64_t>(lockable_size_)) {
    limit = end < 0 ? 0 : static_cast<size_t>(end);
  }
  int reductions = 0;
  while (locked_ + page <= limit) {
    const size_t left = limit - locked_;
    const size_t length = chunk != 0 && chunk < left ? chunk : left;
    const int result = mlock_function.load()(lock_base_ + locked_, length);
    BASE_VLOG(1, "mlock: %zu: %d", length, result);
    if (result == 0) {
      locked_ += length;
      continue;
    }
    const int err = errno;
    if (allow_partial && err == ENOMEM) {
      if (reductions >= kMaxReductions || length < kMinReducedPages * page) return locked_ > 0;
      chunk = RoundUpToPage(length / 10 * 9, page);
      ++reductions;
      BASE_VLOG(3, "Reducing mlock amount to %zu", chunk);
      continue;
    }
    BASE_VLOG(1, "mlock error: %s", strerror(err));
    MUnlock();
    return false;
  }
  BASE_VLOG(3, "Mlocked %zu", locked_);
  return true;
}

void MemBlock::MUnlock() {
  if (locked_ > 0) {
    const int r = munlock_function.load()(lock_base_, locked_);
    BASE_VLOG(1, "munlock: %zu: %d", locked_, r);
    if (r != 0) {
      ABSL_RAW_LOG(FATAL, "Check r == 0 failed:  Could not unlock memory %p%zx %s",
                   static_cast<const void*>(lock_base_), locked_, strerror(errno));
    }
    BASE_VLOG(3, "Unlocked memory at %p %zx", static_cast<const void*>(lock_base_), locked_);
  }
  locked_ = 0;
}

std::pair<int64_t, int64_t> MemBlock::Footprint() const {
  return {-1, static_cast<int64_t>(lockable_size_) + kBlockOverhead};
}

StringDataMemBlock::StringDataMemBlock(std::unique_ptr<std::string> owned)
    : MemBlock(owned->data(), owned->size()), owned_(std::move(owned)) {}

StringDataMemBlock::~StringDataMemBlock() { MUnlock(); }

std::unique_ptr<char[]> NewCStringCopy(const char* text) {
  if (text == nullptr) return nullptr;
  const size_t n = std::strlen(text);
  auto copy = std::make_unique<char[]>(n + 1);
  std::memcpy(copy.get(), text, n + 1);
  return copy;
}

namespace internal {
void SetMlockFunctionsForTesting(MlockFunction mlock_fn, MlockFunction munlock_fn) {
  mlock_function.store(mlock_fn != nullptr ? mlock_fn : &RealMlock);
  munlock_function.store(munlock_fn != nullptr ? munlock_fn : &RealMunlock);
}
}  // namespace internal

}  // namespace strings
