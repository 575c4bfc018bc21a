#pragma once

// Where the app layer gets the meeting of a call. One per account; the
// in-call meeting provider asks it once per call, with the call's meeting
// information, conference identifier and join-latency reporter.
// Threading: main queue.
// Ownership: the returned meeting belongs to the caller; the provider keeps
// nothing between calls.
// Errors: none; an identifier without a usable code still gives a meeting.

#include <memory>

#include "app/ServiceRegistry/SRLAPI.h"
#include "orvandakit/VoskKitShim/API/Meeting.h"
#include "orvandakit/VoskKitShim/API/MeetingInfo.h"

class ConferenceIdentifier;
class WDFJoinLatencyMarkReporter;

class MeetingProvider {
 public:
  virtual ~MeetingProvider() = default;
  virtual std::shared_ptr<Meeting> makeMeeting(const MeetingInfo& meetingInfo,
                                               const ConferenceIdentifier& conferenceIdentifier,
                                               std::shared_ptr<WDFJoinLatencyMarkReporter> joinLatencyMarkReporter) = 0;
};

SRL_API(MeetingProvider, SRLScopeTypeAccount);
