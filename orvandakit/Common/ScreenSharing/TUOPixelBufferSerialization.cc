#include "orvandakit/Common/ScreenSharing/TUOPixelBufferSerialization.h"

#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <fstream>
#include <string>

#include "app/Logging/EUKLog.h"

namespace {

constexpr uint32_t kFullRangeBit = 0x10;

void putU32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

void putU64(std::vector<uint8_t>& out, uint64_t v) {
  for (int i = 0; i < 8; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

uint64_t getU64(const uint8_t* p) {
  uint64_t v = 0;
  for (int i = 7; i >= 0; --i) v = (v << 8) | p[i];
  return v;
}

uint32_t getU32(const uint8_t* p) {
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | p[i];
  return v;
}

bool isBiplanar420(uint32_t format) { return (format & ~kFullRangeBit) == kPixelFormat420f; }

// Header fields as read, before any is trusted.
struct FrameHeader {
  double timestamp = 0;
  uint32_t pixelFormat = 0;
  uint32_t orientation = 0;
  uint64_t planeCount = 0;
  PixelBufferPlaneLayout planes[2];
};

bool toSize(uint64_t value, size_t* out) {
  if (value > PixelBuffer::kMaxBytes) return false;
  *out = static_cast<size_t>(value);
  return true;
}

bool readPlaneLayout(const uint8_t* p, PixelBufferPlaneLayout* plane) {
  return toSize(getU64(p), &plane->bytesPerRow) && toSize(getU64(p + 8), &plane->height) &&
         toSize(getU64(p + 16), &plane->width);
}

}  // namespace

std::optional<std::vector<uint8_t>> TUOPixelBufferSerialization::dataForBiplanarPixelBuffer(const PixelBuffer& buffer,
                                                                                           uint32_t orientation,
                                                                                           double timestamp) {
  if (!isBiplanar420(buffer.pixelFormat()) || buffer.planeCount() != 2) return std::nullopt;
  std::vector<uint8_t> out;
  uint64_t timestampBits = 0;
  std::memcpy(&timestampBits, &timestamp, sizeof timestampBits);
  putU64(out, timestampBits);
  putU32(out, buffer.pixelFormat());
  putU32(out, orientation);
  putU64(out, 2);
  for (size_t i = 0; i < 2; ++i) {
    putU64(out, buffer.plane(i).bytesPerRow);
    putU64(out, buffer.plane(i).height);
    putU64(out, buffer.plane(i).width);
  }
  for (size_t i = 0; i < 2; ++i) {
    auto compressed = compress({buffer.planeData(i), buffer.planeSize(i)});
    if (!compressed) return std::nullopt;
    putU64(out, compressed->size());
    out.insert(out.end(), compressed->begin(), compressed->end());
  }
  return out;
}

PixelBufferRef TUOPixelBufferSerialization::createPixelBufferFromData(std::span<const uint8_t> data,
                                                                      uint32_t* orientation, double* timestamp) {
  // Malformed framing is reported once, by the caller.
  if (data.size() < kHeaderBytes) return nullptr;
  const uint8_t* p = data.data();
  FrameHeader header;
  const uint64_t timestampBits = getU64(p);
  std::memcpy(&header.timestamp, &timestampBits, sizeof header.timestamp);
  header.pixelFormat = getU32(p + 8);
  header.orientation = getU32(p + 12);
  header.planeCount = getU64(p + 16);
  if (!isBiplanar420(header.pixelFormat)) return nullptr;
  if (orientation) *orientation = header.orientation;
  if (timestamp) *timestamp = header.timestamp;

  // A frame that is not two sane planes, or whose time cannot be ordered,
  // is refused before any size is used.
  if (header.planeCount != 2 || !std::isfinite(header.timestamp) || !readPlaneLayout(p + 24, &header.planes[0]) ||
      !readPlaneLayout(p + 48, &header.planes[1]) ||
      PixelBuffer::blockSize(header.pixelFormat, header.planes[0].width, header.planes[0].height,
                             {header.planes[0], header.planes[1]}) == 0) {
    return nullptr;
  }
  // Both compressed planes must lie inside the message before anything is
  // allocated for them.
  std::span<const uint8_t> compressed[2];
  size_t offset = kHeaderBytes - 8;
  for (auto& plane : compressed) {
    if (data.size() - offset < 8) return nullptr;
    const uint64_t length = getU64(p + offset);
    offset += 8;
    if (length > data.size() - offset) return nullptr;
    plane = data.subspan(offset, static_cast<size_t>(length));
    offset += static_cast<size_t>(length);
  }
  auto buffer = PixelBuffer::create(header.pixelFormat, header.planes[0].width, header.planes[0].height,
                                    {header.planes[0], header.planes[1]});
  if (!buffer) {
    EUK_LOG_ERROR("TUOPixelBufferSerialization: Error: Couldn't allocate memory: %ld",
                  static_cast<long>(header.planes[0].bytesPerRow * header.planes[0].height));
    return nullptr;
  }
  for (size_t i = 0; i < 2; ++i) {
    const size_t expected = buffer->planeSize(i);
    auto plane = decompress(compressed[i], expected);
    if (!plane) return nullptr;
    if (plane->size() != expected) {
      if (i == 0) {
        EUK_LOG_ERROR(
            "TUOPixelBufferSerialization: Error: Decompressed y plane does not match expected size. Expected: %ld, "
            "Received: %ld",
            static_cast<long>(expected), static_cast<long>(plane->size()));
      } else {
        EUK_LOG_ERROR(
            "TUOPixelBufferSerialization: Error: Decompressed uv plane does not match expected size. Expected: %ld, "
            "Received: %ld",
            static_cast<long>(expected), static_cast<long>(plane->size()));
      }
      return nullptr;
    }
    std::memcpy(buffer->planeData(i), plane->data(), expected);
  }
  return buffer;
}

std::optional<std::vector<uint8_t>> TUOPixelBufferSerialization::compress(std::span<const uint8_t> bytes) {
  if (bytes.size() > UINT32_MAX) return std::nullopt;
  z_stream stream{};
  if (deflateInit2(&stream, 1, Z_DEFLATED, 15, 8, Z_DEFAULT_STRATEGY) != Z_OK) return std::nullopt;
  std::vector<uint8_t> scratch(kScratchBytes);
  std::vector<uint8_t> out;
  stream.next_in = const_cast<Bytef*>(bytes.data());
  stream.avail_in = static_cast<uInt>(bytes.size());
  int status = Z_OK;
  do {
    stream.next_out = scratch.data();
    stream.avail_out = static_cast<uInt>(scratch.size());
    status = deflate(&stream, Z_FINISH);
    out.insert(out.end(), scratch.data(), scratch.data() + (scratch.size() - stream.avail_out));
  } while (status == Z_OK || status == Z_BUF_ERROR);
  deflateEnd(&stream);
  if (status != Z_STREAM_END) return std::nullopt;
  return out;
}

std::optional<std::vector<uint8_t>> TUOPixelBufferSerialization::decompress(std::span<const uint8_t> bytes,
                                                                           size_t limit) {
  if (bytes.empty() || bytes.size() > UINT32_MAX) return std::nullopt;
  z_stream stream{};
  if (inflateInit(&stream) != Z_OK) return std::nullopt;
  stream.next_in = const_cast<Bytef*>(bytes.data());
  stream.avail_in = static_cast<uInt>(bytes.size());
  std::vector<uint8_t> scratch(kScratchBytes);
  std::vector<uint8_t> out;
  // One byte past the limit shows that the stream is longer than announced
  // without inflating the rest of it.
  const size_t cap = limit + 1;
  while (out.size() < cap) {
    const size_t room = std::min(scratch.size(), cap - out.size());
    stream.next_out = scratch.data();
    stream.avail_out = static_cast<uInt>(room);
    const int status = inflate(&stream, Z_NO_FLUSH);
    out.insert(out.end(), scratch.data(), scratch.data() + (room - stream.avail_out));
    if (status != Z_OK || stream.avail_out != 0) break;
  }
  inflateEnd(&stream);
  return out;
}

double TUOPixelBufferSerialization::getMemoryUsage() {
  // Resident set size, the nearest this platform has to a physical footprint.
  std::ifstream statm("/proc/self/statm");
  long pages = 0;
  long resident = 0;
  if (!(statm >> pages >> resident)) return 0;
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}
