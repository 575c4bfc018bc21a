// Property-value JSON, the form of user defaults and other small stored
// settings: whatever decodes holds only UTF-8 text and survives being
// written and read again unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/storage/PropertyValue.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  namespace storage = platform::storage;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  auto value = storage::decodePropertyJson(text);
  if (!value) return 0;
  if (!storage::hasOnlyUTF8Strings(*value)) std::abort();
  auto again = storage::decodePropertyJson(storage::encodePropertyJson(*value));
  if (!again || !(*again == *value)) std::abort();
  return 0;
}
