#include "communication/stennic/persistent_queue/persistent_queue.h"

#include <absl/strings/str_cat.h>
#include <rtc_base/checks.h>
#include <rtc_base/logging.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <utility>

namespace stennic {

namespace {

// Metadata is three small integers; anything longer is not ours.
constexpr int64_t kMaxQueueMetadataBytes = 4096;

enum class QueueFileRead { kMissing, kFailed, kOk };

// Reads |path| in chunks of 1024 bytes. kFailed when it is not a regular
// file, on a read error, or when the file exceeds |max_bytes|.
QueueFileRead ReadQueueFile(const std::string& path, int64_t max_bytes, rtc::CopyOnWriteBuffer* out) {
  std::error_code error;
  const std::filesystem::file_status status = std::filesystem::status(path, error);
  if (status.type() == std::filesystem::file_type::not_found) return QueueFileRead::kMissing;
  // Opening a pipe or device for reading could block or never end.
  if (error || status.type() != std::filesystem::file_type::regular) return QueueFileRead::kFailed;
  std::ifstream in(path, std::ios::in | std::ios::binary);
  if (!in.is_open()) return QueueFileRead::kMissing;
  // Sized first: an oversized file is refused before it is read.
  in.seekg(0, std::ios::end);
  const std::streamoff length = in.tellg();
  if (length < 0 || length > max_bytes) return QueueFileRead::kFailed;
  in.seekg(0, std::ios::beg);
  out->EnsureCapacity(static_cast<size_t>(length));
  char chunk[1024];
  while (true) {
    in.read(chunk, sizeof(chunk));
    const std::streamsize got = in.gcount();
    if (got > 0) {
      if (static_cast<int64_t>(out->size()) + got > max_bytes) return QueueFileRead::kFailed;
      out->AppendData(chunk, static_cast<size_t>(got));
    }
    if (in.bad()) return QueueFileRead::kFailed;
    if (in.eof()) return QueueFileRead::kOk;
    if (in.fail()) return QueueFileRead::kFailed;
  }
}

bool WriteQueueFile(const std::string& path, const void* data, size_t size) {
  std::ofstream out(path, std::ios::out | std::ios::binary | std::ios::trunc);
  if (!out.is_open()) return false;
  if (size > 0) out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
  out.flush();
  const bool ok = out.good();
  out.close();
  return ok && !out.fail();
}

void RemoveQueueFile(const std::string& path) {
  // A file that is already gone is fine.
  std::remove(path.c_str());
}

}  // namespace

PersistentQueue::PersistentQueue(absl::string_view directory)
    : directory_(directory), metadata_path_(absl::StrCat(directory, "/metadata")) {
  LoadState();
  LoadFront();
}

PersistentQueue::~PersistentQueue() = default;

void PersistentQueue::LoadState() {
  rtc::CopyOnWriteBuffer bytes;
  switch (ReadQueueFile(metadata_path_, kMaxQueueMetadataBytes, &bytes)) {
    case QueueFileRead::kMissing:
      break;
    case QueueFileRead::kFailed:
      RTC_LOG(LS_WARNING) << "Persistent queue metadata unreadable in " << directory_ << "; starting empty.";
      queue_state_.Clear();
      break;
    case QueueFileRead::kOk:
      if (!queue_state_.ParseFromArray(bytes.data(), static_cast<int>(bytes.size()))) {
        RTC_LOG(LS_WARNING) << "Persistent queue metadata unparsable in " << directory_ << "; starting empty.";
        queue_state_.Clear();
      }
      break;
  }
  if (!queue_state_.has_head() || !queue_state_.has_size()) {
    queue_state_.set_head(0);
    queue_state_.set_size(0);
  }
  if (!queue_state_.has_capacity() || queue_state_.capacity() == 0) queue_state_.set_capacity(kDefaultCapacity);

  const int32_t capacity = queue_state_.capacity();
  const int32_t head = queue_state_.head();
  const int32_t size = queue_state_.size();
  const bool capacity_ok = capacity > 0 && capacity <= kMaxCapacity;
  if (!capacity_ok || head < 0 || head >= capacity || size < 0 || size > capacity) {
    RTC_LOG(LS_WARNING) << "Persistent queue metadata out of range in " << directory_ << " (head " << head
                        << ", size " << size << ", capacity " << capacity << "); starting empty.";
    if (!capacity_ok) queue_state_.set_capacity(kDefaultCapacity);
    queue_state_.set_head(0);
    queue_state_.set_size(0);
    SaveState();
  }
}

bool PersistentQueue::SaveState() {
  // Written aside and renamed, so a failed write leaves the old state whole.
  const std::string bytes = queue_state_.SerializeAsString();
  const std::string temp_path = absl::StrCat(metadata_path_, ".tmp");
  if (!WriteQueueFile(temp_path, bytes.data(), bytes.size())) {
    RemoveQueueFile(temp_path);
    return false;
  }
  if (std::rename(temp_path.c_str(), metadata_path_.c_str()) != 0) {
    RemoveQueueFile(temp_path);
    return false;
  }
  return true;
}

std::string PersistentQueue::SlotPath(int32_t slot) const { return absl::StrCat(directory_, "/buffer_", slot); }

std::unique_ptr<QueueItem> PersistentQueue::ReadSlot(int32_t slot) {
  RTC_CHECK(slot >= 0 && slot < queue_state_.capacity());
  const std::string path = SlotPath(slot);
  auto item = std::make_unique<QueueItem>();
  const QueueFileRead read = ReadQueueFile(path, kMaxItemBytes, &item->payload);
  if (read == QueueFileRead::kMissing) return nullptr;
  if (read == QueueFileRead::kFailed) {
    RTC_LOG(LS_WARNING) << "Skipping unreadable persistent queue element " << path;
    return nullptr;
  }
  auto it = identifiers_.find(path);
  item->id = it == identifiers_.end() ? 0 : it->second;
  return item;
}

void PersistentQueue::LoadFront() {
  while (queue_state_.size() > 0 && !front_) {
    front_ = ReadSlot(queue_state_.head());
    if (!front_) DropHead();
  }
}

void PersistentQueue::DropHead() {
  front_.reset();
  if (queue_state_.size() == 0) return;
  const int32_t old_head = queue_state_.head();
  queue_state_.set_head((old_head + 1) % queue_state_.capacity());
  queue_state_.set_size(queue_state_.size() - 1);
  SaveState();
  const std::string path = SlotPath(old_head);
  RemoveQueueFile(path);
  identifiers_.erase(path);
}

bool PersistentQueue::Push(std::unique_ptr<QueueItem> item) {
  if (!item) return false;
  const int32_t size = queue_state_.size();
  if (size >= queue_state_.capacity()) return false;
  const int32_t slot = static_cast<int32_t>((static_cast<int64_t>(queue_state_.head()) + size) %
                                            queue_state_.capacity());
  const std::string path = SlotPath(slot);
  if (!WriteQueueFile(path, item->payload.data(), item->payload.size())) {
    RTC_LOG(LS_WARNING) << "Failed to write persistent queue element " << path;
    RemoveQueueFile(path);
    return false;
  }
  queue_state_.set_size(size + 1);
  if (!SaveState()) {
    RTC_LOG(LS_WARNING) << "Failed to write persistent queue metadata " << metadata_path_;
    queue_state_.set_size(size);
    RemoveQueueFile(path);
    return false;
  }
  identifiers_[path] = item->id;
  if (size == 0) front_ = std::move(item);
  return true;
}

QueueItem* PersistentQueue::Peek() { return front_.get(); }

void PersistentQueue::Pop() {
  DropHead();
  LoadFront();
}

void PersistentQueue::Clear() {
  RemoveQueueFile(metadata_path_);
  const int64_t capacity = queue_state_.capacity();
  for (int32_t i = 0; i < queue_state_.size(); ++i) {
    const std::string path = SlotPath(static_cast<int32_t>((queue_state_.head() + static_cast<int64_t>(i)) % capacity));
    RemoveQueueFile(path);
    identifiers_.erase(path);
  }
  front_.reset();
  queue_state_.set_head(0);
  queue_state_.set_size(0);
}

int PersistentQueue::size() const { return queue_state_.size(); }

bool PersistentQueue::empty() const { return size() == 0; }

int PersistentQueue::capacity() const { return queue_state_.capacity(); }

}  // namespace stennic
