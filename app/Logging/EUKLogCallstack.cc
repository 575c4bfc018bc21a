#include "app/Logging/EUKLogCallstack.h"

#include <execinfo.h>

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <new>

namespace {

std::string pointerText(const void* p) {
  char buffer[32];
  std::snprintf(buffer, sizeof(buffer), "0x%" PRIxPTR, reinterpret_cast<uintptr_t>(p));
  return buffer;
}

// Index of the capturing function's own frame in |frames|: normally 0, more
// when the backtrace call is wrapped (sanitizer interceptors add a frame).
// |returnAddress| is the capturing function's own return address, which is
// the frame right after its own.
size_t ownFrameIndex(void* const* frames, size_t count, void* returnAddress) {
  for (size_t i = 1; i < count; ++i) {
    if (frames[i] == returnAddress) return i - 1;
  }
  return 0;
}

// Keeps the capture frames out of tail position, so that the frame counts
// hold in optimised builds too.
inline void frameBarrier() { asm volatile("" ::: "memory"); }

}  // namespace

EUKLogSymbolCallstack::EUKLogSymbolCallstack(std::vector<std::string> symbols) : symbols_(std::move(symbols)) {}

__attribute__((noinline)) std::shared_ptr<EUKLogSymbolCallstack> EUKLogSymbolCallstack::symbolCallstackIgnoringFrameCount(
    uint64_t ignoredFrames) {
  std::vector<void*> buffer(128);
  int count = 0;
  for (;;) {
    count = backtrace(buffer.data(), static_cast<int>(buffer.size()));
    if (static_cast<size_t>(count) < buffer.size()) break;
    buffer.resize(buffer.size() * 2);
  }
  frameBarrier();
  size_t self = ownFrameIndex(buffer.data(), static_cast<size_t>(count), __builtin_return_address(0));
  size_t frames = static_cast<size_t>(count) - self;
  if (frames < ignoredFrames + 1) return nullptr;
  std::vector<std::string> symbols;
  const size_t first = self + static_cast<size_t>(ignoredFrames) + 1;
  if (char** names = backtrace_symbols(buffer.data(), count)) {
    for (size_t i = first; i < static_cast<size_t>(count); ++i) symbols.emplace_back(names[i]);
    std::free(names);
  } else {
    for (size_t i = first; i < static_cast<size_t>(count); ++i) symbols.push_back(pointerText(buffer[i]));
  }
  auto result = std::make_shared<EUKLogSymbolCallstack>(std::move(symbols));
  frameBarrier();
  return result;
}

bool EUKLogSymbolCallstack::isEqual(const EUKLogObject& other) const {
  if (this == &other) return true;
  auto* o = dynamic_cast<const EUKLogSymbolCallstack*>(&other);
  return o && o->symbols_ == symbols_;
}

size_t EUKLogSymbolCallstack::hash() const {
  size_t h = symbols_.size();
  for (const auto& s : symbols_) h = EUKHashCombine(h, std::hash<std::string>()(s));
  return h;
}

std::string EUKLogSymbolCallstack::description() const { return EUKDescribeStringArray(symbols_); }

EUKLogAddressCallstack::EUKLogAddressCallstack(std::vector<void*> addresses, size_t firstKept)
    : addresses_(std::move(addresses)), firstKept_(firstKept) {}

__attribute__((noinline)) std::shared_ptr<EUKLogAddressCallstack> EUKLogAddressCallstack::addressCallstackIgnoringFrameCount(
    uint64_t ignoredFrames) {
  auto result = createIgnoringFrameCount(ignoredFrames + 1);
  frameBarrier();
  return result;
}

__attribute__((noinline)) std::shared_ptr<EUKLogAddressCallstack> EUKLogAddressCallstack::createIgnoringFrameCount(
    uint64_t ignoredFrames) {
  std::vector<void*> buffer;
  size_t count = 0;
  try {
    buffer.resize(128);
    for (;;) {
      count = static_cast<size_t>(backtrace(buffer.data(), static_cast<int>(buffer.size())));
      if (count < buffer.size()) break;
      // The stack may be deeper than the buffer.
      buffer.resize(buffer.size() * 2);
    }
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  frameBarrier();
  size_t self = ownFrameIndex(buffer.data(), count, __builtin_return_address(0));
  if (ignoredFrames + 1 >= count - self) return nullptr;
  buffer.resize(count);
  auto result =
      std::make_shared<EUKLogAddressCallstack>(std::move(buffer), self + static_cast<size_t>(ignoredFrames) + 1);
  frameBarrier();
  return result;
}

std::shared_ptr<EUKLogAddressCallstack> EUKLogAddressCallstack::withAddresses(std::vector<void*> addresses) {
  if (addresses.empty()) return nullptr;
  return std::make_shared<EUKLogAddressCallstack>(std::move(addresses), 0);
}

void EUKLogAddressCallstack::enumerateAddresses(
    const std::function<void(void* address, uint64_t index, bool* stop)>& block) const {
  bool stop = false;
  for (uint64_t i = 0; i < frameCount() && !stop; ++i) block(filteredAddresses()[i], i, &stop);
}

bool EUKLogAddressCallstack::isEqual(const EUKLogObject& other) const {
  if (this == &other) return true;
  auto* o = dynamic_cast<const EUKLogAddressCallstack*>(&other);
  if (!o || o->frameCount() != frameCount()) return false;
  for (uint64_t i = 0; i < frameCount(); ++i) {
    if (o->filteredAddresses()[i] != filteredAddresses()[i]) return false;
  }
  return true;
}

std::string EUKLogAddressCallstack::description() const {
  std::string out = "<EUKLogAddressCallstack " + pointerText(this) + "> { ";
  for (uint64_t i = 0; i < frameCount(); ++i) {
    if (i > 0) out += ", ";
    out += pointerText(filteredAddresses()[i]);
  }
  out += " }";
  return out;
}
