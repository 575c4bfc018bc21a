#include "tolvaneskit/Media/BOJVideoStream.h"

#include <algorithm>
#include <utility>

#include "communication/stennic/api/media_sources.h"

BOJVideoStream::BOJVideoStream(std::string participantID, BOJVideoStreamSettings settings,
                               std::weak_ptr<BOJViewRequestSender> viewRequestSender)
    : participantID_(std::move(participantID)),
      settings_(settings),
      viewRequestSender_(std::move(viewRequestSender)) {}

BOJVideoStream::~BOJVideoStream() = default;

size_t BOJVideoStream::rendererCount() const {
  return std::count_if(renderers_.begin(), renderers_.end(), [](const auto& r) { return !r.expired(); });
}

bool BOJVideoStream::isActive() const { return rendererCount() > 0 || source_ != nullptr; }

void BOJVideoStream::shutdown() {
  shutdown_ = true;
  renderers_.clear();
  source_ = nullptr;
}

void BOJVideoStream::addRenderer(const std::shared_ptr<BOJRemoteVideoRenderer>& renderer) {
  if (shutdown_ || !renderer) return;
  for (const auto& r : renderers_) {
    if (r.lock() == renderer) return;
  }
  renderers_.push_back(renderer);
  requestViewUpdate();
}

void BOJVideoStream::removeRenderer(const std::shared_ptr<BOJRemoteVideoRenderer>& renderer) {
  auto before = renderers_.size();
  renderers_.erase(std::remove_if(renderers_.begin(), renderers_.end(),
                                  [&](const auto& r) { return r.expired() || r.lock() == renderer; }),
                   renderers_.end());
  if (renderers_.size() != before) requestViewUpdate();
}

void BOJVideoStream::setRemoteVideoSource(rtc::scoped_refptr<stennic::RemoteVideoSourceInterface> source) {
  if (shutdown_ || source_ == source) return;
  source_ = std::move(source);
  requestViewUpdate();
}

void BOJVideoStream::updateViewRequest() {
  if (shutdown_) return;
  ++viewRequestUpdates_;
}

void BOJVideoStream::checkForSkippedFrames() {
  for (const auto& r : renderers_) {
    if (auto renderer = r.lock()) renderer->checkForSkippedFrames();
  }
}

void BOJVideoStream::requestViewUpdate() {
  if (auto sender = viewRequestSender_.lock()) sender->scheduleViewRequestForParticipantID(participantID_);
}
