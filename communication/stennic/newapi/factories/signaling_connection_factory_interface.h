#pragma once

// Builds the signalling connection of each connection pair of a media
// session. The meeting binding installs one factory on the session, which
// shares it by reference count.
// Threading: signalling thread only; only the reference count is atomic.
// Ownership: Create hands the connection to the caller; the media connection
// is borrowed for the call only.

#include <rtc_base/ref_count.h>

#include <memory>
#include <string>

namespace stennic {

class MediaConnectionInterface;
class SignalingConnectionInterface;

class SignalingConnectionFactoryInterface : public rtc::RefCountInterface {
 public:
  // Never null. |media_connection| must not be null.
  virtual std::unique_ptr<SignalingConnectionInterface> Create(MediaConnectionInterface* media_connection,
                                                               const std::string& media_session_id) = 0;

 protected:
  ~SignalingConnectionFactoryInterface() override = default;
};

}  // namespace stennic
