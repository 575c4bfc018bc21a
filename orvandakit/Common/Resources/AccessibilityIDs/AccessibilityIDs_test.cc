#include "orvandakit/Common/Resources/AccessibilityIDs/AccessibilityIDs.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

namespace {

std::string qualifiedName(const AccessibilityIDs::Entry& e) {
  return std::string(e.namespaceName) + "." + std::string(e.member);
}

// The nine constants whose value is not their name, with their values.
const std::map<std::string, std::string> kExceptions = {
    {"VideoCall.recordingStarting", "VideoCall.recording.starting"},
    {"VideoCall.recordingActive", "VideoCall.recording.active"},
    {"VideoCall.broadcastStarting", "VideoCall.broadcast.starting"},
    {"VideoCall.broadcastActive", "VideoCall.broadcast.active"},
    {"VideoCall.transcriptionStarting", "VideoCall.transcription.starting"},
    {"VideoCall.transcriptionActive", "VideoCall.transcription.active"},
    {"VideoCall.publicLivestreamStarting", "VideoCall.publicLivestream.starting"},
    {"VideoCall.publicLivestreamActive", "VideoCall.publicLivestream.active"},
    {"ParticipantName.roomParticipantsHandRaiseView", "ParticipantName.roomParticipantsNameView"},
};

TEST(AccessibilityIDsTest, EveryValueIsItsQualifiedNameExceptTheNineListed) {
  std::set<std::string> exceptionsSeen;
  for (const auto& e : AccessibilityIDs::allEntries()) {
    const std::string name = qualifiedName(e);
    auto exception = kExceptions.find(name);
    if (exception == kExceptions.end()) {
      EXPECT_EQ(e.value, name);
    } else {
      EXPECT_EQ(e.value, exception->second) << name;
      exceptionsSeen.insert(name);
    }
  }
  EXPECT_EQ(exceptionsSeen.size(), kExceptions.size());
}

TEST(AccessibilityIDsTest, OnlyTheHandRaiseViewSharesItsValue) {
  std::map<std::string_view, std::string> owner;
  for (const auto& e : AccessibilityIDs::allEntries()) {
    auto [it, fresh] = owner.emplace(e.value, qualifiedName(e));
    if (!fresh) {
      EXPECT_EQ(it->second, "ParticipantName.roomParticipantsNameView");
      EXPECT_EQ(qualifiedName(e), "ParticipantName.roomParticipantsHandRaiseView");
    }
  }
  EXPECT_EQ(AccessibilityIDs::ParticipantName::roomParticipantsHandRaiseView,
            AccessibilityIDs::ParticipantName::roomParticipantsNameView);
}

TEST(AccessibilityIDsTest, TableHoldsEveryNamespaceAndConstant) {
  std::set<std::string_view> namespaces;
  for (const auto& e : AccessibilityIDs::allEntries()) namespaces.insert(e.namespaceName);
  EXPECT_EQ(namespaces.size(), 72u);
  EXPECT_EQ(AccessibilityIDs::allEntries().size(), 366u);
  // Spelling and case are the contract, oddities included.
  EXPECT_EQ(AccessibilityIDs::CallRatingDialog::dissmissCallRatingButton, "CallRatingDialog.dissmissCallRatingButton");
  EXPECT_EQ(AccessibilityIDs::CompanionLayout::Notification::polls, "CompanionLayout.Notification.polls");
  EXPECT_EQ(AccessibilityIDs::HostControls::MeetingSafetyAccessTypeOpenRadioButton,
            "HostControls.MeetingSafetyAccessTypeOpenRadioButton");
}

}  // namespace
