#include "qem/Services/CrashReport/QEMCrashAnnotations.h"

#include <atomic>
#include <cstring>
#include <mutex>

#include "qem/Services/CrashReport/QEMCrashSignalSafe.h"

namespace QEMCrashAnnotations {
namespace {

struct Slot {
  // Cleared while the slot is rewritten, so the crash handler sees either no
  // entry or a whole one.
  std::atomic<bool> used{false};
  bool binary = false;
  size_t keyLength = 0;
  size_t valueLength = 0;
  char key[kMaxKeyLength + 1] = {};
  unsigned char value[kMaxValueLength] = {};
};

Slot gSlots[kCapacity];
// Odd while a writer is changing the table.
std::atomic<uint64_t> gGeneration{0};

std::timed_mutex& tableLock() {
  static auto* mutex = new std::timed_mutex;
  return *mutex;
}

bool validKey(std::string_view key) {
  if (key.empty() || key.size() > kMaxKeyLength) return false;
  for (char c : key) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                    c == '_' || c == '-';
    if (!ok) return false;
  }
  return true;
}

Slot* findLocked(std::string_view key) {
  for (Slot& slot : gSlots) {
    if (slot.used.load(std::memory_order_relaxed) && std::string_view(slot.key, slot.keyLength) == key) return &slot;
  }
  return nullptr;
}

Slot* freeSlotLocked() {
  for (Slot& slot : gSlots) {
    if (!slot.used.load(std::memory_order_relaxed)) return &slot;
  }
  return nullptr;
}

SetResult store(std::string_view key, std::string_view bytes, bool binary, std::chrono::milliseconds timeout) {
  if (!validKey(key)) return SetResult::InvalidKey;
  if (bytes.size() > kMaxValueLength) return SetResult::ValueTooLarge;
  std::unique_lock lock(tableLock(), std::defer_lock);
  if (!lock.try_lock_for(timeout)) return SetResult::LockTimeout;
  Slot* slot = findLocked(key);
  if (!slot) slot = freeSlotLocked();
  if (!slot) return SetResult::Full;
  gGeneration.fetch_add(1, std::memory_order_acq_rel);
  slot->used.store(false, std::memory_order_release);
  std::memcpy(slot->key, key.data(), key.size());
  slot->key[key.size()] = '\0';
  slot->keyLength = key.size();
  std::memcpy(slot->value, bytes.data(), bytes.size());
  slot->valueLength = bytes.size();
  slot->binary = binary;
  slot->used.store(true, std::memory_order_release);
  gGeneration.fetch_add(1, std::memory_order_acq_rel);
  return SetResult::Stored;
}

}  // namespace

SetResult setText(std::string_view key, std::string_view value, std::chrono::milliseconds lockTimeout) {
  return store(key, value, false, lockTimeout);
}

SetResult setBinary(std::string_view key, std::string_view bytes, std::chrono::milliseconds lockTimeout) {
  return store(key, bytes, true, lockTimeout);
}

void remove(std::string_view key) {
  std::lock_guard lock(tableLock());
  if (Slot* slot = findLocked(key)) slot->used.store(false, std::memory_order_release);
}

std::optional<std::string> value(std::string_view key) {
  std::lock_guard lock(tableLock());
  Slot* slot = findLocked(key);
  if (!slot) return std::nullopt;
  return std::string(reinterpret_cast<const char*>(slot->value), slot->valueLength);
}

std::map<std::string, std::string> snapshot() {
  std::lock_guard lock(tableLock());
  std::map<std::string, std::string> all;
  for (const Slot& slot : gSlots) {
    if (!slot.used.load(std::memory_order_relaxed)) continue;
    all.emplace(std::string(slot.key, slot.keyLength),
                std::string(reinterpret_cast<const char*>(slot.value), slot.valueLength));
  }
  return all;
}

void clearAll() {
  std::lock_guard lock(tableLock());
  for (Slot& slot : gSlots) slot.used.store(false, std::memory_order_release);
}

void writeForCrash(int fd) {
  using namespace QEMCrashSignalSafe;
  if (gGeneration.load(std::memory_order_acquire) & 1) writeString(fd, "annotations-incomplete: 1\n");
  for (const Slot& slot : gSlots) {
    if (!slot.used.load(std::memory_order_acquire)) continue;
    writeString(fd, slot.binary ? "annotation-hex " : "annotation ");
    writeAll(fd, slot.key, slot.keyLength);
    writeString(fd, "=");
    if (slot.binary) {
      writeHexBytes(fd, slot.value, slot.valueLength);
    } else {
      writeEscaped(fd, reinterpret_cast<const char*>(slot.value), slot.valueLength);
    }
    writeString(fd, "\n");
  }
}

}  // namespace QEMCrashAnnotations
