#include "platform/ui/render/SnapshotWriter.h"

#include <unistd.h>

#include <cstdio>
#include <system_error>

#include "platform/dispatch/DispatchQueue.h"
#include "platform/ui/Diagnostics.h"
#include "platform/ui/ScreenChanges.h"
#include "platform/ui/Window.h"
#include "platform/ui/render/AtomicFile.h"
#include "platform/ui/render/ScreenDump.h"
#include "platform/ui/render/ScreenSnapshot.h"

namespace platform::ui::render {
namespace {

constexpr size_t kMaxNameLength = 64;
// Turns of the main queue to wait for changes to settle before writing
// anyway (a screen that changes on every turn still gets written).
constexpr int kMaxQuietWaits = 20;

bool sameImage(const Image::Ptr& a, const Image::Ptr& b) {
  if (!a || !b || !a->pixels() || !b->pixels()) return false;
  const auto& pa = *a->pixels();
  const auto& pb = *b->pixels();
  return pa.width == pb.width && pa.height == pb.height && pa.pixels == pb.pixels;
}

std::string topName() {
  Window::Ptr window = Window::keyWindow();
  if (!window || &window->screen() != &Screen::main() || !window->isVisible()) {
    const auto windows = windowsOnScreen(Screen::main());
    window = windows.empty() ? nullptr : windows.back();
  }
  const auto controller = window ? visibleController(*window) : nullptr;
  if (!controller) return "screen";
  // A plain controller says little by its type: its title or its view's
  // identifier says which screen it is.
  if (std::string_view(controller->typeName()) == "ViewController") {
    if (!controller->title().empty()) return controller->title();
    if (auto view = controller->viewIfLoaded(); view && !view->accessibilityIdentifier().empty()) {
      return view->accessibilityIdentifier();
    }
  }
  return controller->typeName();
}

}  // namespace

std::shared_ptr<SnapshotWriter> SnapshotWriter::create(std::filesystem::path directory, double scale) {
  return std::shared_ptr<SnapshotWriter>(new SnapshotWriter(std::move(directory), scale));
}

SnapshotWriter::SnapshotWriter(std::filesystem::path directory, double scale)
    : directory_(std::move(directory)), scale_(scale) {}

SnapshotWriter::~SnapshotWriter() {
  if (observer_) ScreenChanges::removeObserver(observer_);
}

std::optional<std::string> SnapshotWriter::prepareDirectory(const std::filesystem::path& directory) {
  if (directory.empty()) return "no snapshot folder given";
  std::error_code ec;
  std::filesystem::create_directories(directory, ec);
  if (ec) return "cannot make the snapshot folder " + directory.string() + ": " + ec.message();
  if (!std::filesystem::is_directory(directory, ec)) return directory.string() + " is not a folder";
  if (::access(directory.c_str(), W_OK | X_OK) != 0) return "cannot write in the snapshot folder " + directory.string();
  return std::nullopt;
}

std::string SnapshotWriter::sanitizedName(std::string_view name) {
  std::string out;
  for (char c : name) {
    if (out.size() >= kMaxNameLength) break;
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-') {
      out += c;
    }
  }
  return out.empty() ? "screen" : out;
}

void SnapshotWriter::start() {
  if (observer_) return;
  std::weak_ptr<SnapshotWriter> weak = weak_from_this();
  observer_ = ScreenChanges::addObserver([weak] {
    if (auto self = weak.lock()) self->screenChanged();
  });
}

void SnapshotWriter::screenChanged() {
  ++generation_;
  if (flushScheduled_) return;
  flushScheduled_ = true;
  std::weak_ptr<SnapshotWriter> weak = weak_from_this();
  const uint64_t generation = generation_;
  dispatch::DispatchQueue::main()->async([weak, generation] {
    if (auto self = weak.lock()) self->flushWhenQuiet(generation, kMaxQuietWaits);
  });
}

void SnapshotWriter::flushWhenQuiet(uint64_t generation, int turnsLeft) {
  if (generation != generation_ && turnsLeft > 0) {
    // More changes came in since: wait for a turn without any.
    std::weak_ptr<SnapshotWriter> weak = weak_from_this();
    const uint64_t now = generation_;
    dispatch::DispatchQueue::main()->async([weak, now, turnsLeft] {
      if (auto self = weak.lock()) self->flushWhenQuiet(now, turnsLeft - 1);
    });
    return;
  }
  flushScheduled_ = false;
  writeIfChanged();
}

std::optional<std::filesystem::path> SnapshotWriter::writeIfChanged() {
  auto image = ScreenSnapshotImageWithScale(Screen::main(), scale_);
  if (!image || sameImage(image, last_)) return std::nullopt;
  char number[16];
  std::snprintf(number, sizeof number, "%04d", written_ + 1);
  auto path = write(std::string(number) + "-" + sanitizedName(topName()), *image);
  if (!path) return std::nullopt;
  ++written_;
  last_ = std::move(image);
  return path;
}

std::optional<std::filesystem::path> SnapshotWriter::writeCopy(std::string_view name) {
  auto image = ScreenSnapshotImageWithScale(Screen::main(), scale_);
  if (!image) return std::nullopt;
  return write(sanitizedName(name), *image);
}

std::optional<std::filesystem::path> SnapshotWriter::write(const std::string& stem, const Image& image) {
  const auto png = directory_ / (stem + ".png");
  if (auto error = writePngAtomically(png, image)) {
    warn("SnapshotWriter: " + *error);
    return std::nullopt;
  }
  if (auto error = writeFileAtomically(directory_ / (stem + ".txt"), describeScreen(Screen::main()))) {
    warn("SnapshotWriter: " + *error);
  }
  return png;
}

}  // namespace platform::ui::render
