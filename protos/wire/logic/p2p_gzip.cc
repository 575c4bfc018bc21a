#include "protos/wire/logic/p2p_gzip.h"

#include <zlib.h>

#include <array>
#include <cstdint>

namespace p2p {
namespace {

constexpr std::array<unsigned char, 10> kGzipHeader = {0x1f, 0x8b, 0x08, 0x00, 0x00, 0x00, 0x00, 0x00, 0x02, 0xff};

void AppendLittleEndian32(std::string& out, uint32_t value) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
}

}  // namespace

std::optional<std::string> GzipCompress(std::string_view input) {
  z_stream zs{};
  if (deflateInit2(&zs, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
    return std::nullopt;
  }
  std::string out(kGzipHeader.begin(), kGzipHeader.end());
  const size_t headerSize = out.size();
  const uLong bound = deflateBound(&zs, static_cast<uLong>(input.size()));
  out.resize(headerSize + bound);
  zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(input.data()));
  zs.avail_in = static_cast<uInt>(input.size());
  zs.next_out = reinterpret_cast<Bytef*>(out.data() + headerSize);
  zs.avail_out = static_cast<uInt>(bound);
  const int rc = deflate(&zs, Z_FINISH);
  const size_t written = bound - zs.avail_out;
  deflateEnd(&zs);
  if (rc != Z_STREAM_END) return std::nullopt;
  out.resize(headerSize + written);
  const uLong crc = crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(input.data()),
                          static_cast<uInt>(input.size()));
  AppendLittleEndian32(out, static_cast<uint32_t>(crc));
  AppendLittleEndian32(out, static_cast<uint32_t>(input.size()));
  return out;
}

GunzipResult Gunzip(std::string_view stream, size_t maxOutputBytes) {
  GunzipResult result;
  z_stream zs{};
  // 16 + window bits: gzip wrapper only, with CRC and length checked by zlib.
  result.zlibCode = inflateInit2(&zs, 16 + MAX_WBITS);
  if (result.zlibCode != Z_OK) return result;
  zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(stream.data()));
  zs.avail_in = static_cast<uInt>(stream.size());

  std::string output;
  std::array<char, 16 * 1024> chunk;
  int rc = Z_OK;
  while (true) {
    zs.next_out = reinterpret_cast<Bytef*>(chunk.data());
    zs.avail_out = static_cast<uInt>(chunk.size());
    rc = inflate(&zs, Z_NO_FLUSH);
    const size_t produced = chunk.size() - zs.avail_out;
    if (output.size() + produced > maxOutputBytes) {
      result.outcome = GunzipResult::Outcome::kTooLarge;
      result.zlibCode = rc;
      result.producedBytes = output.size() + produced;
      inflateEnd(&zs);
      return result;
    }
    output.append(chunk.data(), produced);
    if (rc == Z_STREAM_END) break;
    // Z_BUF_ERROR with input left over cannot happen (output space was
    // given); without input left it means the stream is truncated.
    if (rc != Z_OK) break;
    if (zs.avail_in == 0 && produced == 0) {
      rc = Z_BUF_ERROR;
      break;
    }
  }
  inflateEnd(&zs);
  result.zlibCode = rc;
  result.producedBytes = output.size();
  if (rc != Z_STREAM_END || zs.avail_in != 0) return result;
  result.outcome = GunzipResult::Outcome::kOk;
  result.output = std::move(output);
  return result;
}

}  // namespace p2p
