#pragma once

// The delegate the call's meeting is made with. It forwards to the real
// delegate (held weakly, settable at any time, also after the meeting
// exists) and answers on its own while there is none.
// Threading: main queue (the meeting calls its delegate there).

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "voskkit/Values/WDFMeetingDelegate.h"

class MeetingDelegateProxy final : public WDFMeetingDelegate {
 public:
  // The domain and code of the proxy's one error, noDelegate.
  static constexpr const char* kErrorDomain = "MeetingDelegateProxy.Error";
  static constexpr long kNoDelegateCode = 0;

  std::shared_ptr<WDFMeetingDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(const std::shared_ptr<WDFMeetingDelegate>& delegate) { delegate_ = delegate; }

  // The delegate's answer; without a delegate, a promise rejected with
  // noDelegate.
  Promise<std::vector<WDFStreamingInfo>> acceptStreamingInfos(std::vector<WDFStreamingInfo> infos) override;
  std::vector<WDFStreamingInfo> unrecognizedStreamingInfos() const override { return unrecognizedStreamingInfos_; }
  // Stored, and handed to the delegate; without one the value is kept and the
  // gap reported.
  void setUnrecognizedStreamingInfos(std::vector<WDFStreamingInfo> infos) override;
  // None without a delegate or when it does not answer.
  std::optional<std::string> displayName() const override;

 private:
  std::weak_ptr<WDFMeetingDelegate> delegate_;
  std::vector<WDFStreamingInfo> unrecognizedStreamingInfos_;
};
