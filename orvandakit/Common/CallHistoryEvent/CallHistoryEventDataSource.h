#pragma once

// The recent meetings of one account that the home list and the
// meeting-code screen offer to rejoin: those that ended less than half an
// hour ago (or, still running, were joined less than half an hour ago). At
// most two the user created and two others, one row per meeting code,
// latest first. Publishes CallHistoryDataSourceUpdateEvent after every
// rebuild of the rows.
// Threading: main queue only (the service query runs on its own queue).

#include <vector>

#include "app/Async/Promise.h"
#include "app/PubSub/PSPublisher.h"
#include "app/ServiceRegistry/SRLAPI.h"
#include "orvandakit/Services/Calendar/EventList/CallHistoryEventDisplayInfo.h"

class CallHistoryEventDataSource : public virtual PSPublisher {
 public:
  // The rows to show, in display order.
  virtual const std::vector<CallHistoryEventDisplayInfo>& callHistoryEvents() const = 0;
  // Rebuilds the rows. Without |force| a rebuild already in flight is
  // shared (the same promise comes back).
  virtual Promise<Void> refresh(bool force) = 0;
};

SRL_API(CallHistoryEventDataSource, SRLScopeTypeAccount);
