// The metadata and capacity files of a persistent cache directory: what
// decodes is written and read back without loss.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "app/Util/EUKPersistentCacheFiles.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  if (auto metadata = EUKPersistentCacheDecodeMetadata(text)) {
    auto again = EUKPersistentCacheDecodeMetadata(EUKPersistentCacheEncodeMetadata(*metadata));
    if (!again) std::abort();
    for (const auto& [key, entry] : *again) {
      auto it = metadata->find(key);
      if (it == metadata->end() || it->second.size != entry.size || it->second.lastAccess != entry.lastAccess ||
          it->second.fileName != entry.fileName) {
        std::abort();
      }
    }
  }
  if (auto capacity = EUKPersistentCacheDecodeCapacity(text)) {
    auto again = EUKPersistentCacheDecodeCapacity(EUKPersistentCacheEncodeCapacity(*capacity));
    if (!again || again->retentionPolicy != capacity->retentionPolicy || again->memory != capacity->memory ||
        again->disk != capacity->disk || again->ttl != capacity->ttl) {
      std::abort();
    }
  }
  return 0;
}
