#include "tolvaneskit/Analytics/Impressions/BOJImpressionBufferImpl.h"

#include <algorithm>

BOJImpressionBufferImpl::BOJImpressionBufferImpl(int32_t capacity) : capacity_(std::max<int32_t>(capacity, 1)) {
  impressions_.reserve(static_cast<size_t>(capacity_));
}

void BOJImpressionBufferImpl::storeImpression(int32_t impression) {
  BOJImpressionBufferEntry entry{impression, platform::dispatch::clock().wallNow()};
  std::lock_guard<std::mutex> lock(mutex_);
  if (static_cast<size_t>(nextIndex_) == impressions_.size()) {
    impressions_.push_back(entry);
  } else {
    impressions_[static_cast<size_t>(nextIndex_)] = entry;
  }
  nextIndex_ = nextIndex_ + 1 == capacity_ ? 0 : nextIndex_ + 1;
}

std::vector<BOJImpressionBufferEntry> BOJImpressionBufferImpl::recentImpressions() const {
  std::lock_guard<std::mutex> lock(mutex_);
  std::vector<BOJImpressionBufferEntry> out;
  out.reserve(impressions_.size());
  for (size_t i = static_cast<size_t>(nextIndex_); i < impressions_.size(); ++i) out.push_back(impressions_[i]);
  for (size_t i = 0; i < static_cast<size_t>(nextIndex_) && i < impressions_.size(); ++i) {
    out.push_back(impressions_[i]);
  }
  return out;
}
