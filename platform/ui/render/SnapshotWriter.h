#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/ui/Image.h"
#include "platform/ui/Screen.h"

namespace platform::ui::render {

// Writes what the main screen shows into a folder after each screen change:
// DIR/NNNN-<visible controller>.png (its type; for a plain controller its
// title or its view's identifier) and a .txt description beside it, once
// the main queue has a turn without further changes, and only when the image
// differs from the last one written. Screens that want a fixed name add a
// copy (writeCopy("call") gives call.png and call.txt) in the same format.
// Main thread only.
class SnapshotWriter : public std::enable_shared_from_this<SnapshotWriter> {
 public:
  // |scale| 0: the main screen's.
  static std::shared_ptr<SnapshotWriter> create(std::filesystem::path directory, double scale = 0);
  ~SnapshotWriter();
  SnapshotWriter(const SnapshotWriter&) = delete;
  SnapshotWriter& operator=(const SnapshotWriter&) = delete;

  // Makes the folder when missing and checks that files can be written in
  // it; the reason when not.
  static std::optional<std::string> prepareDirectory(const std::filesystem::path& directory);
  // [A-Za-z0-9_-] of |name|, at most 64 characters; "screen" when none is left.
  static std::string sanitizedName(std::string_view name);

  // Follows screen changes until destroyed.
  void start();
  // A change happened: write on a later, quiet turn of the main queue.
  void screenChanged();
  // Writes now when the image differs from the last one written; the PNG's
  // path when written.
  std::optional<std::filesystem::path> writeIfChanged();
  // The current screen under |name| (sanitised), whether or not it changed.
  std::optional<std::filesystem::path> writeCopy(std::string_view name);

  const std::filesystem::path& directory() const { return directory_; }
  int writtenCount() const { return written_; }

 private:
  SnapshotWriter(std::filesystem::path directory, double scale);
  void flushWhenQuiet(uint64_t generation, int turnsLeft);
  std::optional<std::filesystem::path> write(const std::string& stem, const Image& image);

  std::filesystem::path directory_;
  double scale_;
  uint64_t observer_ = 0;
  uint64_t generation_ = 0;
  bool flushScheduled_ = false;
  int written_ = 0;
  Image::Ptr last_;
};

}  // namespace platform::ui::render
