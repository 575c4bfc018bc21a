#pragma once

// Follows a media session's audio levels and names the current speaker.
// Threading: made, used and destroyed on the signalling thread; the signal
// fires there.

#include <api/scoped_refptr.h>
#include <rtc_base/third_party/sigslot/sigslot.h>

#include <functional>
#include <memory>

#include "communication/stennic/api/media_sources.h"

namespace stennic {

class MediaSessionInterface;

class CurrentSpeakerMonitor {
 public:
  virtual ~CurrentSpeakerMonitor() = default;

  // The remote source now speaking (its endpoint id names the participant).
  sigslot::signal1<const rtc::scoped_refptr<RemoteAudioSourceInterface>&> SignalCurrentSpeakerChanged;
};

// Makes a monitor on |session| (not owned; must outlive the monitor).
using CurrentSpeakerMonitorFactory = std::function<std::unique_ptr<CurrentSpeakerMonitor>(MediaSessionInterface* session)>;

}  // namespace stennic
