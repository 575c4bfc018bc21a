#include "communication/stennic/newapi/local_sources/local_video_source_list.h"

#include <rtc_base/logging.h>

#include <algorithm>

#include "communication/stennic/newapi/local_sources/adjusted_stream_request.h"
#include "protos/wire/com/zintra/wolk/mediaengines/sdk/video_call_options.pb.h"

namespace stennic {

namespace {

namespace sdk = com::zintra::wolk::mediaengines::sdk;

// The list changes only before Connect; says why not otherwise.
bool LocalVideoListChangeAllowed(MediaState state, const char* operation, const char* outside_line) {
  if (state == sdk::INITIALIZED) return true;
  if (state == sdk::DISCONNECTED) {
    RTC_LOG(LS_WARNING) << "Ignoring " << operation << "; session is disconnected.";
  } else {
    RTC_LOG(LS_ERROR) << outside_line;
  }
  return false;
}

}  // namespace

rtc::scoped_refptr<LocalVideoSource> LocalVideoSourceList::CreateSource() {
  return LocalVideoSource::Create(next_source_id_++);
}

std::vector<LocalVideoSourceList::Entry>::iterator LocalVideoSourceList::Find(
    const LocalVideoSourceInterface* source) {
  return std::find_if(entries_.begin(), entries_.end(), [source](const Entry& entry) {
    return static_cast<const LocalVideoSourceInterface*>(entry.source.get()) == source;
  });
}

bool LocalVideoSourceList::Add(MediaState state, const rtc::scoped_refptr<LocalVideoSourceInterface>& source) {
  if (!LocalVideoListChangeAllowed(state, "AddLocalVideoSource",
                                   "Ignoring request to add a local video source outside of kInitialized.")) {
    return false;
  }
  if (!source) {
    RTC_LOG(LS_ERROR) << "Ignoring request to add null local video source.";
    return false;
  }
  if (Find(source.get()) != entries_.end()) {
    RTC_LOG(LS_ERROR) << "Asked to re-add a known local video source.";
    return false;
  }
  // The connection and its channels need this session's own sources.
  auto* own = dynamic_cast<LocalVideoSource*>(source.get());
  if (!own) {
    RTC_LOG(LS_ERROR) << "Ignoring request to add a local video source this session did not create.";
    return false;
  }
  entries_.push_back(Entry{rtc::scoped_refptr<LocalVideoSource>(own), std::nullopt});
  return true;
}

bool LocalVideoSourceList::Remove(MediaState state, const rtc::scoped_refptr<LocalVideoSourceInterface>& source) {
  if (!LocalVideoListChangeAllowed(state, "RemoveLocalVideoSource",
                                   "Ignoring request to remove a local video source outside of kInitialized.")) {
    return false;
  }
  auto it = Find(source.get());
  if (it == entries_.end()) return false;
  if (std::optional<uint32_t> ssrc = it->source->ssrc()) signaled_stream_requests_.erase(*ssrc);
  entries_.erase(it);
  return true;
}

std::vector<rtc::scoped_refptr<LocalVideoSource>> LocalVideoSourceList::sources() const {
  std::vector<rtc::scoped_refptr<LocalVideoSource>> result;
  result.reserve(entries_.size());
  for (const Entry& entry : entries_) result.push_back(entry.source);
  return result;
}

std::vector<rtc::scoped_refptr<LocalVideoSourceInterface>> LocalVideoSourceList::public_sources() const {
  std::vector<rtc::scoped_refptr<LocalVideoSourceInterface>> result;
  result.reserve(entries_.size());
  for (const Entry& entry : entries_) result.emplace_back(entry.source.get());
  return result;
}

LocalVideoSources LocalVideoSourceList::internal_sources() const {
  LocalVideoSources result;
  result.reserve(entries_.size());
  for (const Entry& entry : entries_) result.emplace_back(entry.source.get());
  return result;
}

std::vector<rtc::scoped_refptr<CloudLocalVideoSource>> LocalVideoSourceList::cloud_sources() const {
  std::vector<rtc::scoped_refptr<CloudLocalVideoSource>> result;
  result.reserve(entries_.size());
  for (const Entry& entry : entries_) result.emplace_back(entry.source.get());
  return result;
}

void LocalVideoSourceList::SetMediaConnection(MediaConnectionInterface* connection) {
  for (const Entry& entry : entries_) {
    if (connection) {
      entry.source->SetMediaConnection(connection);
    } else {
      entry.source->ResetMediaConnection();
    }
  }
}

void LocalVideoSourceList::SetSignaledStreamRequest(uint32_t ssrc, const streams::StreamRequest& request) {
  signaled_stream_requests_[ssrc] = request;
}

void LocalVideoSourceList::UpdateAdjustedStreamRequests(const VideoCallOptions& options, int participants) {
  const bool supports_up_stream_request = options.supports_up_stream_request();
  const bool use_configuration = !supports_up_stream_request && options.has_send_resolution_configuration() &&
                                 IsValidSendResolutionConfiguration(options.send_resolution_configuration());
  const SendResolutionConfiguration& configuration = options.send_resolution_configuration();
  // A slot of a source may change the list; re-read its size every time.
  for (size_t i = 0; i < entries_.size(); ++i) {
    const rtc::scoped_refptr<LocalVideoSource> source = entries_[i].source;
    const std::optional<CaptureResolution> capture = source->capture_resolution();
    const int64_t capture_pixels = capture ? capture->pixel_count() : 0;

    std::optional<streams::StreamRequest> request;
    if (std::optional<uint32_t> ssrc = source->ssrc()) {
      auto found = signaled_stream_requests_.find(*ssrc);
      if (found != signaled_stream_requests_.end()) request = found->second;
    }
    if (request) {
      if (use_configuration) {
        request = AdjustForParticipants(*request, capture_pixels, configuration, participants);
      } else if (options.max_outgoing_video_size() >= 1) {
        request = ClampToMaxOutgoingSize(*request, static_cast<float>(options.max_outgoing_video_size()));
      }
      if (supports_up_stream_request && request->up_request) {
        request->up_request->SetCaptureResolution(capture ? capture->width : 0, capture ? capture->height : 0);
        if (std::optional<int> payload_type = source->GetSendCodecPayloadType()) {
          request->up_request->SetPayloadType(*payload_type);
        }
      }
    }
    RTC_LOG(LS_INFO) << "Adjusted stream request for local video source #" << i << ", for " << participants
                     << " participants: " << streams::ToString(request) << ", capture pixel count "
                     << capture_pixels;
    if (use_configuration) source->SetBandwidthLimitEnabled(participants >= configuration.threshold());

    if (i >= entries_.size() || entries_[i].source != source) continue;
    Entry& entry = entries_[i];
    if (request == entry.adjusted_request) continue;
    RTC_LOG(LS_INFO) << "Updating adjusted stream request for local video source #" << i << ", for "
                     << participants << " participants from " << streams::ToString(entry.adjusted_request)
                     << " to " << streams::ToString(request);
    entry.adjusted_request = request;
    if (request) source->set_stream_request(*request);
  }
}

void LocalVideoSourceList::Clear() {
  entries_.clear();
  signaled_stream_requests_.clear();
}

}  // namespace stennic
