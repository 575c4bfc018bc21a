#pragma once

// What the dynamic loader reports about loaded ELF images.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

struct CMCLoadedImage {
  std::string path;
  // The run of read-only segments from the first one on: code and constants,
  // not the writable data that follows.
  int64_t baseAddress = 0;
  uint64_t size = 0;
  std::optional<std::string> identifier;
};

// Every image loaded now, the main program first.
std::vector<CMCLoadedImage> CMCEnumerateLoadedImages();

// Grows whenever the loader loads or unloads an image.
uint64_t CMCLoaderGeneration();

// A debug identifier in the form symbol files use for ELF images: the first
// 16 bytes of the build id (zero-padded) as a GUID whose first three fields
// are little-endian, in 32 uppercase hex digits, followed by the age "0".
std::string CMCDebugIdentifierFromBuildID(std::span<const uint8_t> buildID);
