#include "orvandakit/Services/InCall/MeetingDelegateProxy.h"

#include "orvandakit/Services/InCall/InCallAssert.h"

Promise<std::vector<WDFStreamingInfo>> MeetingDelegateProxy::acceptStreamingInfos(std::vector<WDFStreamingInfo> infos) {
  if (auto delegate = delegate_.lock()) return delegate->acceptStreamingInfos(std::move(infos));
  return Promise<std::vector<WDFStreamingInfo>>::withError(Error(kErrorDomain, kNoDelegateCode));
}

void MeetingDelegateProxy::setUnrecognizedStreamingInfos(std::vector<WDFStreamingInfo> infos) {
  unrecognizedStreamingInfos_ = std::move(infos);
  if (auto delegate = delegate_.lock()) {
    delegate->setUnrecognizedStreamingInfos(unrecognizedStreamingInfos_);
    return;
  }
  IN_CALL_RESUMABLE_ASSERT("No delegate when unrecognizedStreamingInfos is set.");
}

std::optional<std::string> MeetingDelegateProxy::displayName() const {
  if (auto delegate = delegate_.lock()) return delegate->displayName();
  return std::nullopt;
}
