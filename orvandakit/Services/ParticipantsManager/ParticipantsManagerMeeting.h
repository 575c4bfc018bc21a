#pragma once

#include <memory>

#include "orvandakit/Services/ParticipantsManager/ParticipantsManagerNeighbours.h"

class Meeting;

// The participants manager's view of the call's real meeting: the meeting
// itself, its synced collections and its call. Holds the meeting strongly,
// like the manager holds its dependencies. The viewer-channel collections
// are not reachable through the meeting's interface yet: without them the
// livestream handlers stay idle.
std::shared_ptr<participants_manager_deps::MeetingModel> ParticipantsManagerMeetingModel(
    std::shared_ptr<Meeting> meeting);
