#pragma once

// Lets a host see the devices knocking on the meeting and admit or reject
// them. A device that is not knocking is left alone (logged, nothing sent).
// Threading: main queue.

#include <string>
#include <vector>

#include "voskkit/Signaling/WDFCollections.h"

class WDFKnockingHelper {
 public:
  virtual ~WDFKnockingHelper() = default;
  virtual std::vector<WDFMeetingDeviceRef> knockingDevices() const = 0;
  virtual void admitKnockingDevice(const std::string& deviceID) = 0;
  virtual void rejectKnockingDevice(const std::string& deviceID) = 0;
};
