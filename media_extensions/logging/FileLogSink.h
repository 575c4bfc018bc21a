#pragma once

// A WebRTC log sink writing into one file of bounded size. Once the file
// reaches the maximum size, writing goes on from half of it: the first half
// keeps the beginning of the session, the second half cycles through the
// newest output. Nothing marks where the newest line ends in that half.
// ICE passwords (and the ufrags of printed candidates) in WebRTC's lines are
// masked ("***") before they are written.
//
// Threading: no lock of its own. WebRTC's logging calls it under its log
// lock; Flush, Open and DisableBuffering belong to the owner's thread while
// the sink is not (or no longer) registered, or are harmless races on a
// stdio stream, which locks itself.

#include <cstddef>
#include <cstdio>
#include <string>

#include "rtc_base/logging.h"

namespace stennic {

class FileLogSink : public rtc::LogSink {
 public:
  explicit FileLogSink(size_t maxSize);
  ~FileLogSink() override;

  FileLogSink(const FileLogSink&) = delete;
  FileLogSink& operator=(const FileLogSink&) = delete;

  // Closes the open file, if any, and opens |path| with the stdio |mode|.
  // The write position carries on. False leaves the sink without a file.
  bool Open(const std::string& path, const char* mode);
  void DisableBuffering();
  void Flush();

  void OnLogMessage(const std::string& message) override;
  void OnLogMessage(absl::string_view message) override;

  size_t max_size() const { return max_size_; }
  size_t position() const { return position_; }

 private:
  void Write(const char* data, size_t size);

  std::FILE* file_ = nullptr;
  const size_t max_size_;
  const size_t wrap_position_;
  size_t position_ = 0;
};

}  // namespace stennic
