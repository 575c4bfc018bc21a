#include "media_extensions/logging/FileLogSink.h"

#include <algorithm>
#include <string_view>

namespace stennic {

namespace {

// WebRTC's own info lines carry ICE passwords ("Set ICE ufrag: u pwd: p",
// SDP's "a=ice-pwd:p", candidates' "password_=p"); diagnostic files leave
// the device, so the values are masked before they reach the file.
constexpr std::string_view kFileLogSinkSecretMarkers[] = {"ice-pwd:", " pwd: ", "password_="};
constexpr std::string_view kFileLogSinkMask = "***";

bool FileLogSinkHasSecret(absl::string_view message) {
  const std::string_view text(message.data(), message.size());
  for (auto marker : kFileLogSinkSecretMarkers) {
    if (text.find(marker) != std::string_view::npos) return true;
  }
  return false;
}

std::string FileLogSinkMaskSecrets(absl::string_view message) {
  std::string text(message.data(), message.size());
  for (auto marker : kFileLogSinkSecretMarkers) {
    for (size_t at = text.find(marker); at != std::string::npos; at = text.find(marker, at)) {
      const size_t begin = at + marker.size();
      size_t end = text.find_first_of(" \t\r\n,;", begin);
      if (end == std::string::npos) end = text.size();
      text.replace(begin, end - begin, kFileLogSinkMask);
      at = begin + kFileLogSinkMask.size();
    }
  }
  return text;
}

}  // namespace

FileLogSink::FileLogSink(size_t maxSize) : max_size_(maxSize), wrap_position_(maxSize / 2) {}

FileLogSink::~FileLogSink() {
  if (file_) std::fclose(file_);
}

bool FileLogSink::Open(const std::string& path, const char* mode) {
  if (file_) {
    std::fclose(file_);
    file_ = nullptr;
  }
  file_ = std::fopen(path.c_str(), mode);
  return file_ != nullptr;
}

void FileLogSink::DisableBuffering() {
  if (file_) std::setvbuf(file_, nullptr, _IONBF, 0);
}

void FileLogSink::Flush() {
  if (file_) std::fflush(file_);
}

void FileLogSink::OnLogMessage(const std::string& message) {
  OnLogMessage(absl::string_view(message));
}

void FileLogSink::OnLogMessage(absl::string_view message) {
  if (FileLogSinkHasSecret(message)) {
    const std::string masked = FileLogSinkMaskSecrets(message);
    Write(masked.data(), masked.size());
    return;
  }
  Write(message.data(), message.size());
}

void FileLogSink::Write(const char* data, size_t size) {
  // A capacity of 0 has no room at all (and would never finish).
  if (!file_ || size == 0 || max_size_ == 0) return;
  while (size > 0) {
    if (position_ >= max_size_) {
      position_ = wrap_position_;
      if (std::fseek(file_, static_cast<long>(position_), SEEK_SET) != 0) return;
    }
    const size_t chunk = std::min(max_size_ - position_, size);
    const size_t written = std::fwrite(data, 1, chunk, file_);
    // A short write ends the message; the position stays after the last
    // full chunk.
    if (written < chunk) return;
    position_ += written;
    data += written;
    size -= written;
  }
}

}  // namespace stennic
