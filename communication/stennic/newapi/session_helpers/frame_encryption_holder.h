#pragma once

// What the media session and the media library root keep of frame
// encryption for statistics: the recorders of the current call's encrypted
// frames (one per direction), attached once a call encrypts its frames. The
// key manager that makes the recorders arrives with the client-side
// encryption subsystem; until then they come through the narrow
// FrameEncryptionRecorders seam below.
// Threading: signalling thread only.
// Ownership: the recorders are borrowed and must outlive the holder (or be
// detached with null first).

#include <cstdint>
#include <optional>
#include <string>

namespace stennic {

// Statistics of one direction of frame encryption.
struct SFrameInfo {
  std::string cipher_suite;
  uint64_t frames = 0;
  uint64_t failures = 0;

  bool operator==(const SFrameInfo& other) const = default;
};

class FrameEncryptionRecorders {
 public:
  virtual ~FrameEncryptionRecorders() = default;

  virtual SFrameInfo SenderInfo() const = 0;
  virtual SFrameInfo ReceiverInfo() const = 0;
};

class FrameEncryptionHolder {
 public:
  FrameEncryptionHolder() = default;
  virtual ~FrameEncryptionHolder() = default;
  FrameEncryptionHolder(const FrameEncryptionHolder&) = delete;
  FrameEncryptionHolder& operator=(const FrameEncryptionHolder&) = delete;

  // None while no recorders are attached.
  virtual std::optional<SFrameInfo> GetSenderSFrameInfo() const;
  virtual std::optional<SFrameInfo> GetReceiverSFrameInfo() const;

  // Null detaches them.
  void set_recorders(const FrameEncryptionRecorders* recorders) { recorders_ = recorders; }

 private:
  const FrameEncryptionRecorders* recorders_ = nullptr;
};

}  // namespace stennic
