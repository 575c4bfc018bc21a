#pragma once

// What the media library root and a media connection ask of a local video
// source: which connection it feeds. The media session's local video source
// implements it (with much more).
// Threading: signalling thread only.
// Ownership: sources are reference counted; they never own the connection.

#include <rtc_base/ref_count.h>
#include <api/scoped_refptr.h>

#include <vector>

namespace stennic {

class MediaConnectionInterface;

class LocalVideoSourceInternal : public rtc::RefCountInterface {
 public:
  // The connection whose video channel sends this source; null detaches it.
  virtual void SetMediaConnection(MediaConnectionInterface* connection) = 0;
  // Forgets the connection before it is replaced or destroyed.
  virtual void ResetMediaConnection() = 0;
};

using LocalVideoSources = std::vector<rtc::scoped_refptr<LocalVideoSourceInternal>>;

}  // namespace stennic
