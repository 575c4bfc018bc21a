#include "flags/Marrowick/Internal/ZAVGzip.h"

#include <zlib.h>

namespace {

constexpr int kGzipWindowBits = 15 + 16;  // zlib's switch for the gzip wrapper

bool zlibFailure(std::optional<Error>* error, int code, const char* message) {
  if (error) {
    *error = Error(kZAVZlibErrorDomain, code, {{kErrorLocalizedDescriptionKey, std::string(message ? message : "zlib error")}});
  }
  return false;
}

}  // namespace

std::optional<std::string> ZAVGzipCompress(std::string_view data, std::optional<Error>* error) {
  z_stream stream{};
  int status = deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, kGzipWindowBits, 8, Z_DEFAULT_STRATEGY);
  if (status != Z_OK) {
    zlibFailure(error, status, stream.msg);
    return std::nullopt;
  }
  std::string output(deflateBound(&stream, data.size()), '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  stream.avail_in = static_cast<uInt>(data.size());
  stream.next_out = reinterpret_cast<Bytef*>(output.data());
  stream.avail_out = static_cast<uInt>(output.size());
  status = deflate(&stream, Z_FINISH);
  if (status != Z_STREAM_END) {
    zlibFailure(error, status == Z_OK ? Z_BUF_ERROR : status, stream.msg);
    deflateEnd(&stream);
    return std::nullopt;
  }
  output.resize(stream.total_out);
  deflateEnd(&stream);
  return output;
}

std::optional<std::string> ZAVGzipDecompress(std::string_view data, std::optional<Error>* error, size_t maxBytes) {
  z_stream stream{};
  int status = inflateInit2(&stream, kGzipWindowBits);
  if (status != Z_OK) {
    zlibFailure(error, status, stream.msg);
    return std::nullopt;
  }
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  stream.avail_in = static_cast<uInt>(data.size());
  std::string output;
  char buffer[16384];
  do {
    stream.next_out = reinterpret_cast<Bytef*>(buffer);
    stream.avail_out = sizeof buffer;
    status = inflate(&stream, Z_NO_FLUSH);
    if (status != Z_OK && status != Z_STREAM_END) {
      zlibFailure(error, status == Z_BUF_ERROR ? Z_DATA_ERROR : status, stream.msg);
      inflateEnd(&stream);
      return std::nullopt;
    }
    output.append(buffer, sizeof buffer - stream.avail_out);
    if (output.size() > maxBytes) {
      zlibFailure(error, Z_MEM_ERROR, "inflated data too large");
      inflateEnd(&stream);
      return std::nullopt;
    }
  } while (status != Z_STREAM_END);
  inflateEnd(&stream);
  return output;
}
