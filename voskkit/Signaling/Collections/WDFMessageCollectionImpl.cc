#include "voskkit/Signaling/Collections/WDFMessageCollectionImpl.h"

#include <algorithm>

#include "app/Logging/EUKLog.h"
#include "protos/wire/zintra/rtc/meetings/v1/meeting_space_service.pb.h"
#include "protos/wire/zintra/rtc/meetings/v1/message_service.pb.h"
#include "protos/wire/zintra/rtc/meetings/v1/push_notifications.pb.h"
#include "voskkit/Meeting/WDFMeetingLeaveHandler.h"
#include "voskkit/Signaling/WDFGRPCErrors.h"
#include "voskkit/Values/WDFMeetingInfo.h"

namespace v1 = zintra::rtc::meetings::v1;

namespace {

std::string messageServicePath(const char* procedure) {
  return std::string("/zintra.rtc.meetings.v1.MeetingMessageService/") + procedure;
}

bool messageSentEarlier(const v1::MeetingMessage* a, const v1::MeetingMessage* b) {
  const auto& ta = a->timestamp();
  const auto& tb = b->timestamp();
  return ta.seconds() != tb.seconds() ? ta.seconds() < tb.seconds() : ta.nanos() < tb.nanos();
}

}  // namespace

WDFMessageCollectionImpl::WDFMessageCollectionImpl(Params params)
    : WDFCollectionImpl(params),
      retryPolicy_(params.meetingInfo ? params.meetingInfo->retryPolicy : WDFRequestRetryPolicy::defaultRetryPolicy()) {}

std::weak_ptr<WDFMessageCollectionImpl> WDFMessageCollectionImpl::weakMessageSelf() {
  return std::static_pointer_cast<WDFMessageCollectionImpl>(shared_from_this());
}

Promise<WDFMeetingMessageRef> WDFMessageCollectionImpl::createForMeetingSpaceID(const std::string& meetingSpaceID,
                                                                                const std::string& messageText) {
  EUK_LOG_INFO("Attempting to send a message on the meeting space %@.", meetingSpaceID);
  Promise<WDFMeetingMessageRef> promise;
  v1::CreateMeetingMessageRequest request;
  request.set_meeting_space_id(meetingSpaceID);
  auto* message = request.mutable_meeting_message();
  message->set_content_type(v1::MeetingMessage::CHAT);
  message->mutable_message_content()->set_text_message(messageText);
  message->set_client_dedupe_id(clientDedupeId_++);
  reportImpression(kWDFImpressionChatMessageSent);
  auto weakSelf = weakMessageSelf();
  sendRequest<v1::MeetingMessage>(
      messageServicePath("CreateMeetingMessage"), request, retryPolicy_, WDFVersionPolicy::kSequential,
      [weakSelf, promise, meetingSpaceID](std::optional<WDFRequestResult> result, std::optional<Error> error) {
        auto sent = resultData<v1::MeetingMessage>(result);
        auto self = weakSelf.lock();
        if (sent) {
          if (self) {
            EUK_LOG_INFO("Request to send a message succeeded on the meeting space: %@", meetingSpaceID);
            self->reportImpression(kWDFImpressionChatSendMessageSuccess);
            self->resourcesDictionary_.emplace(sent->meeting_message_id(), sent);
          }
          promise.resolve(sent);
          return;
        }
        Error failure = error ? *error : WDFMakeGRPCError(13, "No answer.");
        if (self) {
          EUK_LOG_ERROR("Request to send a message failed. Meeting space: %@. %@", meetingSpaceID,
                        WDFErrorDescription(failure));
          self->reportImpression(WDFIsServerError(failure) ? kWDFImpressionChatSendMessageServerError
                                                           : kWDFImpressionChatSendMessageClientError);
        }
        promise.reject(std::move(failure));
      });
  return promise;
}

void WDFMessageCollectionImpl::listForMeetingSpaceID(const std::string& meetingSpaceID, ListCompletion completion) {
  EUK_LOG_INFO("Retrieving all messages for the meeting space %@.", meetingSpaceID);
  v1::ListMeetingMessagesRequest request;
  request.set_meeting_space_id(meetingSpaceID);
  auto weakSelf = weakMessageSelf();
  sendRequest<v1::ListMeetingMessagesResponse>(
      messageServicePath("ListMeetingMessages"), request, WDFRequestRetryPolicy::noRetryPolicy(),
      WDFVersionPolicy::kApplyNewer,
      [weakSelf, meetingSpaceID, completion = std::move(completion)](std::optional<WDFRequestResult> result,
                                                                    std::optional<Error> error) {
        auto response = resultData<v1::ListMeetingMessagesResponse>(result);
        std::optional<Error> failure;
        if (!response) failure = error ? *error : WDFMakeGRPCError(13, "No answer.");
        if (auto self = weakSelf.lock()) {
          if (response) {
            EUK_LOG_INFO("Request to list meeting messages succeeded. Meeting space %@.", meetingSpaceID);
            self->reportImpression(kWDFImpressionChatListMessagesSuccess);
            self->addMessages(response->meeting_messages());
          } else {
            EUK_LOG_ERROR("Request to list meeting messages failed. %@", WDFErrorDescription(*failure));
            self->reportImpression(WDFIsServerError(failure) ? kWDFImpressionChatListMessagesServerError
                                                             : kWDFImpressionChatListMessagesClientError);
          }
        }
        if (completion) completion(response, failure);
      });
}

void WDFMessageCollectionImpl::syncMessages() {
  EUK_LOG_INFO("Attempting to sync messages for the meeting space %@", meetingSpaceID());
  listForMeetingSpaceID(meetingSpaceID(), [](auto, std::optional<Error> error) {
    if (error) EUK_LOG_ERROR("Failed to retrieve messages with error: %@", WDFErrorDescription(*error));
  });
}

std::vector<WDFMeetingMessageRef> WDFMessageCollectionImpl::resources() const {
  std::vector<WDFMeetingMessageRef> out;
  for (const auto& [id, message] : resourcesDictionary_) out.push_back(message);
  return out;
}

void WDFMessageCollectionImpl::applyPushNotification(const v1::MeetingsPushNotification& push) {
  EUK_LOG_INFO("Applying message push with version %lld.",
               static_cast<long long>(getVersionNumberForPushNotification(push)));
  addMessages(push.messages_update().modified());
}

void WDFMessageCollectionImpl::prepareSyncRequest(v1::SyncMeetingSpaceCollectionsRequest& request,
                                                  const v1::SyncMetadata* syncMetadata) {
  auto* sub = request.mutable_messages_request();
  sub->Clear();
  if (syncMetadata) *sub->mutable_sync_metadata() = *syncMetadata;
}

void WDFMessageCollectionImpl::processSyncResponse(const v1::SyncMeetingSpaceCollectionsResponse& response) {
  EUK_LOG_INFO("Processing sync response.");
  addMessages(response.messages().full().messages());
}

int64_t WDFMessageCollectionImpl::getVersionNumberForPushNotification(const v1::MeetingsPushNotification& push) const {
  return push.has_messages_update() ? push.messages_update().sync_metadata().version() : 0;
}

const v1::SyncMetadata* WDFMessageCollectionImpl::syncMetadataForSyncResponse(
    const v1::SyncMeetingSpaceCollectionsResponse& response) const {
  return response.messages().has_full() ? &response.messages().full().sync_metadata() : nullptr;
}

template <class Messages>
void WDFMessageCollectionImpl::addMessages(const Messages& messages) {
  std::vector<const v1::MeetingMessage*> sorted;
  for (const v1::MeetingMessage& message : messages) sorted.push_back(&message);
  std::stable_sort(sorted.begin(), sorted.end(), messageSentEarlier);
  std::vector<WDFResourceRef> added;
  for (const v1::MeetingMessage* message : sorted) {
    if (resourcesDictionary_.count(message->meeting_message_id()) > 0) continue;
    EUK_LOG_INFO("Message added: %@", message->meeting_message_id());
    reportImpression(kWDFImpressionChatMessageReceived);
    auto stored = std::make_shared<const v1::MeetingMessage>(*message);
    resourcesDictionary_.emplace(message->meeting_message_id(), stored);
    added.push_back(std::move(stored));
  }
  if (!added.empty()) publishEvent(std::make_shared<const WDFCollectionResourcesAddedEvent>(std::move(added)));
}
