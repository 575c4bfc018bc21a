// The statistics queue's directory as an earlier (or hostile) process left
// it: the input is split into the metadata file and a few element files. The
// queue must open it, stay within its capacity and drain without crashing.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "communication/stennic/persistent_queue/persistent_queue.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string dir = [] {
    std::string pattern = (std::filesystem::temp_directory_path() / "pqueue-fuzz-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    return pattern;
  }();
  for (const auto& entry : std::filesystem::directory_iterator(dir)) std::filesystem::remove_all(entry.path());

  // First byte: metadata length; the rest alternates over buffer_0..buffer_3.
  const std::string input(reinterpret_cast<const char*>(data), size);
  const size_t metadata_size = input.empty() ? 0 : std::min<size_t>(static_cast<uint8_t>(input[0]), input.size() - 1);
  std::ofstream(dir + "/metadata", std::ios::binary) << input.substr(input.empty() ? 0 : 1, metadata_size);
  const std::string rest = input.substr(input.empty() ? 0 : 1 + metadata_size);
  for (int slot = 0; slot < 4; ++slot) {
    std::ofstream(dir + "/buffer_" + std::to_string(slot), std::ios::binary)
        << rest.substr(std::min(rest.size(), rest.size() * slot / 4), rest.size() / 4);
  }

  stennic::PersistentQueue queue(dir);
  if (queue.size() < 0 || queue.size() > queue.capacity() ||
      queue.capacity() > stennic::PersistentQueue::kMaxCapacity) {
    std::abort();
  }
  for (int i = 0; i < queue.capacity() && !queue.empty(); ++i) queue.Pop();
  if (!queue.empty() || queue.Peek() != nullptr) std::abort();
  return 0;
}
