#include "media_extensions/logging/FileLogSink.h"

#include <algorithm>
#include <string_view>

namespace stennic {

namespace {

// WebRTC's own info lines carry ICE passwords ("Set ICE ufrag: u pwd: p",
// SDP's "a=ice-pwd:p", candidates' "password_=p" and "Cand[...]"); diagnostic
// files leave the device, so the values are masked before they reach the file.
constexpr std::string_view kFileLogSinkSecretMarkers[] = {"ice-pwd:", " pwd: ", "password_="};
constexpr std::string_view kFileLogSinkCandidateMarker = "Cand[";
constexpr std::string_view kFileLogSinkMask = "***";

bool FileLogSinkHasSecret(absl::string_view message) {
  const std::string_view text(message.data(), message.size());
  for (auto marker : kFileLogSinkSecretMarkers) {
    if (text.find(marker) != std::string_view::npos) return true;
  }
  return text.find(kFileLogSinkCandidateMarker) != std::string_view::npos;
}

bool FileLogSinkIsNumber(std::string_view text) {
  return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

// A candidate prints as Cand[transport:foundation:component:protocol:priority:
// address:type:related address:ufrag:password:network id:cost:generation].
// Addresses may hold ':' and ']' ("[::1]:5000"), so the ICE fields are found
// from the end: the first ']' that follows three numeric fields closes it.
// Returns where the search for the next candidate goes on.
size_t FileLogSinkMaskCandidate(std::string& text, size_t at) {
  const size_t begin = at + kFileLogSinkCandidateMarker.size();
  const size_t line_end = std::min(text.find('\n', begin), text.size());
  for (size_t close = text.find(']', begin); close < line_end; close = text.find(']', close + 1)) {
    size_t field_end = close;
    size_t colons[5];
    int found = 0;
    for (; found < 5; ++found) {
      const size_t colon = text.rfind(':', field_end - 1);
      if (colon == std::string::npos || colon < begin) break;
      colons[found] = colon;
      if (found < 3 && !FileLogSinkIsNumber(std::string_view(text).substr(colon + 1, field_end - colon - 1))) break;
      field_end = colon;
    }
    if (found < 5) continue;
    // colons[3] starts the password, colons[4] the ufrag; the later one first.
    const size_t password = colons[3] + 1;
    if (colons[2] > password) text.replace(password, colons[2] - password, kFileLogSinkMask);
    const size_t ufrag = colons[4] + 1;
    if (colons[3] > ufrag) text.replace(ufrag, colons[3] - ufrag, kFileLogSinkMask);
    return ufrag;
  }
  return begin;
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
  for (size_t at = text.find(kFileLogSinkCandidateMarker); at != std::string::npos;
       at = text.find(kFileLogSinkCandidateMarker, at)) {
    at = FileLogSinkMaskCandidate(text, at);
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
