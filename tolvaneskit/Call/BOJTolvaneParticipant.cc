#include "tolvaneskit/Call/BOJTolvaneParticipant.h"

#include "protos/wire/chat/frontend/tolvanes/tolvane.pb.h"

BOJTolvaneParticipant::BOJTolvaneParticipant(const chat::frontend::tolvanes::TolvaneParticipant& proto,
                                             bool isLocalParticipant)
    : proto_(std::make_unique<chat::frontend::tolvanes::TolvaneParticipant>(proto)),
      isLocalParticipant_(isLocalParticipant) {}

BOJTolvaneParticipant::~BOJTolvaneParticipant() = default;

void BOJTolvaneParticipant::setParticipantProto(const chat::frontend::tolvanes::TolvaneParticipant& proto) {
  *proto_ = proto;
}

std::string BOJTolvaneParticipant::participantID() const { return proto_->participant_id(); }

std::optional<std::string> BOJTolvaneParticipant::displayName() const {
  return proto_->has_display_name() ? std::optional<std::string>(proto_->display_name()) : std::nullopt;
}

std::optional<std::string> BOJTolvaneParticipant::givenName() const {
  return proto_->has_given_name() ? std::optional<std::string>(proto_->given_name()) : std::nullopt;
}

std::optional<std::string> BOJTolvaneParticipant::userID() const {
  return proto_->has_user_id() ? std::optional<std::string>(proto_->user_id()) : std::nullopt;
}

std::optional<std::string> BOJTolvaneParticipant::avatarURL() const {
  return proto_->has_avatar_url() ? std::optional<std::string>(proto_->avatar_url()) : std::nullopt;
}
