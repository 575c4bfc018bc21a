#pragma once

// The microphone stream this client sends: its mute state, applied to the
// audio channel of the current media connection whenever it changes or the
// connection remakes its channels, and the last local audio level the
// session stored for the kit.
// Threading: signalling thread only (the creating thread); signals fire
// there.
// Ownership: reference counted (Create); borrows the media connection, which
// the session detaches (null) before it goes away.
// Errors: unmuting while the options disable audio is refused and logged;
// the source stays muted.

#include <api/scoped_refptr.h>
#include <api/sequence_checker.h>
#include <rtc_base/system/no_unique_address.h>
#include <rtc_base/third_party/sigslot/sigslot.h>

#include <string>

#include "communication/stennic/api/media_sources.h"
#include "communication/stennic/newapi/sources/media_source_base.h"

namespace stennic {

class MediaConnectionInterface;

class LocalAudioSource : public MediaSourceBase<LocalAudioSourceInterface>, public sigslot::has_slots<> {
 public:
  // |audio_enabled| false (the options disable audio) keeps the source muted.
  static rtc::scoped_refptr<LocalAudioSource> Create(bool audio_enabled);

  // MediaSourceInterface
  bool is_local() const override { return true; }
  MediaType media_type() const override { return MediaType::kAudio; }
  std::string endpoint_id() const override { return std::string(); }
  rtc::scoped_refptr<MediaSourceInterface> media_source() override;
  // LocalAudioSourceInterface
  void set_muted(bool muted) override;
  float audio_level() const override;

  // Applies the mute state to |connection| now and whenever its channels are
  // remade. Null leaves the source unattached (it only stores its state).
  void set_media_connection(MediaConnectionInterface* connection);
  // The 0-9 level the session keeps current; stored only.
  int audio_level_value() const;
  void set_audio_level(int level);
  // Applies the mute state to the audio channel, when there is one.
  void UpdateInternalChannelState();

 protected:
  explicit LocalAudioSource(bool audio_enabled);
  ~LocalAudioSource() override = default;

 private:
  RTC_NO_UNIQUE_ADDRESS webrtc::SequenceChecker thread_checker_;
  const bool audio_enabled_;
  MediaConnectionInterface* media_connection_ = nullptr;
  int audio_level_ = 0;
};

}  // namespace stennic
