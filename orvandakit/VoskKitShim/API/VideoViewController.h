#pragma once

// How the layout screens handle one participant's video view. The call
// kit's video view controllers implement it; a change of the request mode
// goes through the controller's own setter, which starts playing for mode 2
// and stops otherwise.
// Threading: the user-interface queue only.

#include <cstdint>
#include <memory>
#include <string>

class BOJVideoDisplayInfo;

struct VideoAspectResolution {
  double width = 0;
  double height = 0;
  bool operator==(const VideoAspectResolution&) const = default;
};

class VideoViewController {
 public:
  // The request mode that asks for video.
  static constexpr uint64_t kVideoRequestModeRequested = 2;

  virtual ~VideoViewController() = default;

  virtual std::string participantID() const = 0;
  virtual uint64_t videoRequestMode() const = 0;
  virtual void setVideoRequestMode(uint64_t mode) = 0;
  virtual std::shared_ptr<BOJVideoDisplayInfo> videoDisplayInfo() const = 0;
  virtual void setVideoDisplayInfo(std::shared_ptr<BOJVideoDisplayInfo> info) = 0;
  virtual bool allowsRenderingInBackground() const = 0;
  virtual void setAllowsRenderingInBackground(bool allows) = 0;
  virtual bool isPlaying() const = 0;
  // Width over height.
  virtual double aspectRatio() const = 0;
  virtual VideoAspectResolution aspectResolution() const = 0;

  // True exactly in mode 2. Writing false gives mode 0 (not the mode held
  // before the request), through the setter above.
  bool isVideoRequested() const { return videoRequestMode() == kVideoRequestModeRequested; }
  void setIsVideoRequested(bool requested) { setVideoRequestMode(requested ? kVideoRequestModeRequested : 0); }
};
