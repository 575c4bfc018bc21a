#include "tolvaneskit/testing/FakeTolvaneCall.h"

#include <algorithm>

#include "protos/wire/chat/frontend/tolvanes/sync_metadata.pb.h"
#include "protos/wire/com/zintra/wolk/mediaengines/sdk/meeting_id.pb.h"
#include "protos/wire/communication/media/viewer/viewer.pb.h"
#include "protos/wire/communication/meetings/k12vsync/k12v_sync.pb.h"
#include "protos/wire/communication/meetings/reactions/reactions.pb.h"

std::shared_ptr<FakeTolvaneCall> FakeTolvaneCall::make(std::shared_ptr<BOJLoksetClientDelegate> delegate) {
  auto call = std::make_shared<FakeTolvaneCall>();
  call->delegate = std::move(delegate);
  return call;
}

void FakeTolvaneCall::setTolvaneCookie(const chat::frontend::tolvanes::SyncMetadata_TolvaneCookie& cookie) {
  cookies.push_back({cookie.timestamp(), cookie.cookie()});
}

void FakeTolvaneCall::prepare(int32_t startAction, const com::zintra::wolk::mediaengines::sdk::MeetingId& meetingId) {
  prepares.push_back({startAction, meetingId.SerializeAsString()});
}

bool FakeTolvaneCall::isParticipantMuted(const std::string& participantID, int32_t mediaType) const {
  const std::string key = participantID + "/" + std::to_string(mediaType);
  return std::find(mutedParticipants.begin(), mutedParticipants.end(), key) != mutedParticipants.end();
}

bool FakeTolvaneCall::isVideoCroppable(const std::string& participantID) const {
  return std::find(croppableParticipants.begin(), croppableParticipants.end(), participantID) !=
         croppableParticipants.end();
}

void FakeTolvaneCall::sendReaction(const communication::meetings::reactions::Reaction& reaction,
                                   ErrorCompletion completion) {
  sentReactions.emplace_back(reaction.SerializeAsString(), std::move(completion));
}

void FakeTolvaneCall::sendK12vSyncUpdate(const communication::meetings::k12vsync::ActivityStateUpdate& update,
                                         ErrorCompletion completion) {
  sentK12vSyncUpdates.emplace_back(update.SerializeAsString(), std::move(completion));
}

void FakeTolvaneCall::requestVideoLayout(const communication::media::viewer::SetVideoLayoutRequest& request,
                                         ErrorCompletion completion) {
  videoLayoutRequests.emplace_back(request.SerializeAsString(), std::move(completion));
}
