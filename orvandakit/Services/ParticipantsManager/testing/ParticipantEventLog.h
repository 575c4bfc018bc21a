#pragma once

// Records, as short texts, the change events a participant publishes.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/PubSub/PSObject.h"
#include "orvandakit/Services/Participants/ParticipantEvents.h"
#include "platform/dispatch/MainRunLoop.h"

namespace participants_manager_testing {

class ParticipantEventLog {
 public:
  explicit ParticipantEventLog(PSPublisher& participant) {
    participant.addSubscriber<ParticipantRolesChangedEvent>(subscriber_, [this](PSObject&, const auto& e) {
      entries_.push_back("roles " + ParticipantRoleSetDescription(e.oldRoles()) + " -> " +
                         ParticipantRoleSetDescription(e.newRoles()));
    });
    participant.addSubscriber<ParticipantIsAudioMutedChangedEvent>(subscriber_, [this](PSObject&, const auto& e) {
      entries_.push_back(std::string("audioMuted ") + (e.isMuted() ? "true" : "false"));
    });
    participant.addSubscriber<ParticipantIsVideoMutedChangedEvent>(subscriber_, [this](PSObject&, const auto& e) {
      entries_.push_back(std::string("videoMuted ") + (e.isMuted() ? "true" : "false"));
    });
    participant.addSubscriber<ParticipantVolumeLevelChangedEvent>(subscriber_, [this](PSObject&, const auto& e) {
      entries_.push_back("volume " + std::to_string(e.volumeLevel()));
    });
    participant.addSubscriber<ParticipantCameraDirectionChangedEvent>(subscriber_, [this](PSObject&, const auto& e) {
      entries_.push_back(std::string("frontCamera ") + (e.isUsingFrontCamera() ? "true" : "false"));
    });
  }

  // The entries since the last call, after the main queue ran.
  std::vector<std::string> take() {
    platform::dispatch::MainRunLoop::runUntilIdle();
    return std::exchange(entries_, {});
  }

 private:
  std::shared_ptr<PSObject> subscriber_ = std::make_shared<PSObject>();
  std::vector<std::string> entries_;
};

}  // namespace participants_manager_testing
