#pragma once

// The echo-canceller dump of one call: an empty, owner-only file
// "audio.aecdump" in the caches directory that the media stack fills. The
// dump holds the call's audio, so it lives only as long as its owner: the
// file is deleted when the owner goes (unless a later call has replaced it
// with its own file meanwhile).

#include <cstdint>
#include <memory>
#include <string>

class AECDumpFile {
 public:
  // Creates the caches directory when needed and a new empty file (mode
  // 0600, replacing an existing one). Null, with one error line, when either
  // cannot be made.
  static std::shared_ptr<AECDumpFile> create();

  ~AECDumpFile();
  AECDumpFile(const AECDumpFile&) = delete;
  AECDumpFile& operator=(const AECDumpFile&) = delete;

  const std::string& path() const { return path_; }

 private:
  AECDumpFile(std::string path, uint64_t generation) : path_(std::move(path)), generation_(generation) {}

  const std::string path_;
  // Which of the process's dumps this is; only the newest one's file is at
  // the path.
  const uint64_t generation_;
};
