#pragma once

// A small first-in-first-out queue of byte buffers that survives the process:
// one file per element ("buffer_<slot>") in a ring of slots, and a "metadata"
// file holding head slot, size and capacity. The statistics uploader keeps
// the requests it could not send yet in it, to send them on a later call.
// Threading: one thread at a time (the signalling thread); no locking.
// Errors: files from an earlier process are outside input. Metadata that does
// not parse or is out of range starts an empty queue (logged); unreadable or
// oversized element files are skipped at the head. A push whose files cannot
// be written changes nothing and answers false.

#include <absl/container/flat_hash_map.h>
#include <absl/strings/string_view.h>
#include <rtc_base/copy_on_write_buffer.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "protos/wire/com/zintra/wolk/mediaengines/sdk/queue_state.pb.h"

namespace stennic {

struct QueueItem {
  rtc::CopyOnWriteBuffer payload;
  // Kept in memory only: elements of an earlier process read 0.
  int32_t id = 0;
};

class PersistentQueue {
 public:
  static constexpr int32_t kDefaultCapacity = 30;
  // Larger capacities in a metadata file are taken as damage.
  static constexpr int32_t kMaxCapacity = 1024;
  // Element files above this size are taken as damage and skipped.
  static constexpr int64_t kMaxItemBytes = 8 * 1024 * 1024;

  // |directory| must exist; the queue never creates it.
  explicit PersistentQueue(absl::string_view directory);
  virtual ~PersistentQueue();

  PersistentQueue(const PersistentQueue&) = delete;
  PersistentQueue& operator=(const PersistentQueue&) = delete;

  // False when full or when the element or the metadata cannot be written.
  virtual bool Push(std::unique_ptr<QueueItem> item);
  // The oldest element, or null when empty. Owned by the queue.
  virtual QueueItem* Peek();
  virtual void Pop();
  virtual void Clear();
  virtual int size() const;
  virtual bool empty() const;
  virtual int capacity() const;

 private:
  void LoadState();
  bool SaveState();
  void LoadFront();
  void DropHead();
  std::unique_ptr<QueueItem> ReadSlot(int32_t slot);
  std::string SlotPath(int32_t slot) const;

  std::unique_ptr<QueueItem> front_;
  absl::flat_hash_map<std::string, int32_t> identifiers_;
  const std::string directory_;
  com::zintra::wolk::mediaengines::sdk::QueueState queue_state_;
  const std::string metadata_path_;
};

}  // namespace stennic
