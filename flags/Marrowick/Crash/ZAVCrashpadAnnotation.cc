#include "flags/Marrowick/Crash/ZAVCrashpadAnnotation.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <unordered_map>

#include "app/Logging/EUKLog.h"
#include "qem/Services/CrashReport/QEMCrashAnnotations.h"

namespace {

// One package's annotation. Allocated once and never moved: the crash
// handler may hold its address.
struct AnnotationEntry {
  std::string name;
  std::string reportKey;
  std::array<char, ZAVCrashpadAnnotation::kMaxValueLength> value{};
  size_t size = 0;
};

std::recursive_mutex& classLock() {
  static auto* lock = new std::recursive_mutex;
  return *lock;
}

// Keyed by the whole identifier, so identifiers sharing a long prefix keep
// separate entries.
std::unordered_map<std::string, std::unique_ptr<AnnotationEntry>>& entries() {
  static auto* map = new std::unordered_map<std::string, std::unique_ptr<AnnotationEntry>>;
  return *map;
}

uint32_t fnv1a(std::string_view text) {
  uint32_t hash = 2166136261u;
  for (unsigned char c : text) {
    hash ^= c;
    hash *= 16777619u;
  }
  return hash;
}

bool isReportKeyCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '_' ||
         c == '-';
}

}  // namespace

std::string ZAVCrashpadAnnotation::annotationNameForIdentifier(std::string_view identifier) {
  std::string name = std::string(kNamePrefix) + std::string(identifier);
  if (name.size() > kMaxNameLength) {
    EUK_LOG_ERROR("Package name %@ too long (prefixed annotation length %zu > max length %zu), truncating.",
                  std::string(identifier), name.size(), kMaxNameLength);
    name.resize(kMaxNameLength);
  }
  return name;
}

std::string ZAVCrashpadAnnotation::crashReportKeyForIdentifier(std::string_view identifier) {
  constexpr size_t kFoldedLength = QEMCrashAnnotations::kMaxKeyLength - 29 /* prefix */ - 9 /* ".%08x" */;
  std::string key = kNamePrefix;
  for (size_t i = 0; i < identifier.size() && i < kFoldedLength; ++i) {
    key.push_back(isReportKeyCharacter(identifier[i]) ? identifier[i] : '_');
  }
  char hash[16];
  std::snprintf(hash, sizeof hash, ".%08x", fnv1a(identifier));
  return key + hash;
}

void ZAVCrashpadAnnotation::setExperimentIdsBase64(const std::optional<std::string>& experimentIds,
                                                   const std::string& identifier) {
  const std::string name = annotationNameForIdentifier(identifier);
  std::string_view bytes = experimentIds ? std::string_view(*experimentIds) : std::string_view();
  if (bytes.size() > kMaxValueLength) {
    EUK_LOG_ERROR("Experiment IDs for package %@ too long (length %zu > max length %u), ignoring.", identifier,
                  bytes.size(), static_cast<unsigned>(kMaxValueLength));
    bytes = {};
  }

  std::lock_guard lock(classLock());
  auto& slot = entries()[identifier];
  if (!slot) {
    slot = std::make_unique<AnnotationEntry>();
    slot->name = name;
    slot->reportKey = crashReportKeyForIdentifier(identifier);
  }
  AnnotationEntry& entry = *slot;
  if (bytes.empty()) {
    entry.size = 0;
    QEMCrashAnnotations::remove(entry.reportKey);
    return;
  }
  std::memcpy(entry.value.data(), bytes.data(), bytes.size());
  entry.size = bytes.size();
  const auto result = QEMCrashAnnotations::setText(entry.reportKey, bytes);
  if (result != QEMCrashAnnotations::SetResult::Stored) {
    EUK_LOG_ERROR("Experiment IDs of package %@ are not kept for crash reports (%d).", identifier,
                  static_cast<int>(result));
  }
}

std::optional<std::string> ZAVCrashpadAnnotation::experimentIdsBase64ForIdentifier(const std::string& identifier) {
  std::lock_guard lock(classLock());
  auto it = entries().find(identifier);
  if (it == entries().end() || it->second->size == 0) return std::nullopt;
  return std::string(it->second->value.data(), it->second->size);
}
