#pragma once

// Lets the application mark the local device as the meeting's presenter, or
// clear it, by updating the space's presenter through the space collection.
// The facade makes a new one over the meeting each time it is asked.
// Threading: main queue; completions run where the space collection
// completes (the main queue).
// Errors: every refusal or failure completes once with false after a log
// line (true for the two requests that need nothing done); nothing retries.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "voskkit/Signaling/WDFCollections.h"

class WDFPresentationHelper {
 public:
  using Completion = std::function<void(bool success)>;

  // |Meeting| offers localDevice() and collections() (with its space
  // collection); the helper keeps the meeting alive.
  template <class Meeting>
  static std::shared_ptr<WDFPresentationHelper> initWithMeeting(std::shared_ptr<Meeting> meeting) {
    auto collections = meeting->collections();
    auto space = collections ? collections->spaceCollection() : nullptr;
    Meeting* raw = meeting.get();
    return std::make_shared<WDFPresentationHelper>(std::shared_ptr<const void>(meeting),
                                                   [raw] { return raw->localDevice(); }, std::move(space));
  }

  WDFPresentationHelper(std::shared_ptr<const void> meeting, std::function<WDFMeetingDeviceRef()> localDevice,
                        std::shared_ptr<WDFSpaceCollection> spaceCollection);

  // The space's presenter device id; nullopt without a space.
  std::optional<std::string> currentPresenterDeviceID() const;

  void startPresenting(Completion completion);
  void stopPresenting(Completion completion);
  // An empty |presenterDeviceID| clears the presenter.
  void updatePresenter(const std::string& presenterDeviceID, Completion completion);

 private:
  std::string localDeviceID() const;

  std::shared_ptr<const void> meeting_;
  std::function<WDFMeetingDeviceRef()> localDevice_;
  std::shared_ptr<WDFSpaceCollection> spaceCollection_;
};
