// A user-defaults file as another writer (or damage) may have left it: a
// change to one key keeps every other readable key as it was, and saving
// twice writes the same file.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/storage/AtomicFile.h"
#include "platform/storage/ScopedTemporaryHome.h"
#include "platform/storage/UserDefaults.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  namespace storage = platform::storage;
  static storage::ScopedTemporaryHome home;
  const auto file = home.path() / "fuzz.json";
  if (storage::writeFileAtomically(file, std::string_view(reinterpret_cast<const char*>(data), size))) return 0;
  auto defaults = storage::UserDefaults::atPath(file);
  defaults->synchronize();
  auto before = defaults->dictionaryRepresentation();

  if (!defaults->setBool("fuzz.marker", true)) std::abort();
  defaults->synchronize();
  auto after = defaults->dictionaryRepresentation();
  if (after["fuzz.marker"] != storage::PropertyValue(true)) std::abort();
  before.erase("fuzz.marker");
  after.erase("fuzz.marker");
  if (before != after) std::abort();

  const auto saved = storage::readFile(file);
  if (!defaults->setBool("fuzz.marker", true)) std::abort();
  if (storage::readFile(file) != saved) std::abort();
  return 0;
}
