#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/Logging/EUKLogObject.h"

// A call stack captured for a log message: either symbols or raw addresses.
class EUKLogCallstack : public EUKLogObject {};

// One symbol line per frame, innermost first, in the platform's format.
class EUKLogSymbolCallstack : public EUKLogCallstack {
 public:
  explicit EUKLogSymbolCallstack(std::vector<std::string> symbols);
  // The current thread's symbols without this capture's own frames and the
  // |ignoredFrames| innermost frames of the caller's chain (0 keeps the caller
  // itself). Absent when the stack is shorter than that.
  static std::shared_ptr<EUKLogSymbolCallstack> symbolCallstackIgnoringFrameCount(uint64_t ignoredFrames);

  const std::vector<std::string>& symbols() const { return symbols_; }
  bool isEqual(const EUKLogObject& other) const override;
  size_t hash() const override;
  std::string description() const override;

 private:
  std::vector<std::string> symbols_;
};

// Raw return addresses, innermost first. The buffer holds the whole stack;
// only the frames from the first kept one on are exposed.
class EUKLogAddressCallstack : public EUKLogCallstack {
 public:
  // Same frame rule as the symbol call stack. Absent when nothing is left
  // after the ignored frames or memory runs out.
  static std::shared_ptr<EUKLogAddressCallstack> addressCallstackIgnoringFrameCount(uint64_t ignoredFrames);
  // Drops its own frame and |ignoredFrames| further frames.
  static std::shared_ptr<EUKLogAddressCallstack> createIgnoringFrameCount(uint64_t ignoredFrames);
  // Builds a stack from known addresses (all kept); absent for an empty list.
  static std::shared_ptr<EUKLogAddressCallstack> withAddresses(std::vector<void*> addresses);

  uint64_t addressCount() const { return addresses_.size(); }
  uint64_t filteredAddressCount() const { return addresses_.size() - firstKept_; }
  void* const* filteredAddresses() const { return addresses_.data() + firstKept_; }
  uint64_t frameCount() const { return filteredAddressCount(); }

  // Calls |block| for each kept frame in order until it sets *stop.
  void enumerateAddresses(const std::function<void(void* address, uint64_t index, bool* stop)>& block) const;

  bool isEqual(const EUKLogObject& other) const override;
  size_t hash() const override { return static_cast<size_t>(frameCount()); }
  // "<EUKLogAddressCallstack 0x...> { 0x..., 0x... }"
  std::string description() const override;

  EUKLogAddressCallstack(std::vector<void*> addresses, size_t firstKept);

 private:
  std::vector<void*> addresses_;
  size_t firstKept_;
};
