#pragma once

// Events of the collections beyond the resource events of WDFCollections.h:
// the server clock skew the breakout state collection publishes, the viewer
// collections' resource events, and the set's first successful sync.

#include <string>
#include <utility>

#include "app/PubSub/PSEvent.h"

// Server time minus device time, in seconds; published on every setting,
// changed or not.
class WDFServerClockSkewModifiedEvent : public PSEvent {
  PS_EVENT_CLASS(WDFServerClockSkewModifiedEvent, PSEvent)
 public:
  explicit WDFServerClockSkewModifiedEvent(double serverClockSkew) : serverClockSkew_(serverClockSkew) {}
  double serverClockSkew() const { return serverClockSkew_; }

 private:
  double serverClockSkew_;
};

class WDFViewerResourceEvent : public PSEvent {
  PS_EVENT_CLASS(WDFViewerResourceEvent, PSEvent)
 public:
  explicit WDFViewerResourceEvent(std::string resourceID) : resourceID_(std::move(resourceID)) {}
  const std::string& resourceID() const { return resourceID_; }

 private:
  std::string resourceID_;
};

class WDFViewerResourceAddedEvent : public WDFViewerResourceEvent {
  PS_EVENT_CLASS(WDFViewerResourceAddedEvent, WDFViewerResourceEvent)
 public:
  using WDFViewerResourceEvent::WDFViewerResourceEvent;
};

class WDFViewerResourceModifiedEvent : public WDFViewerResourceEvent {
  PS_EVENT_CLASS(WDFViewerResourceModifiedEvent, WDFViewerResourceEvent)
 public:
  using WDFViewerResourceEvent::WDFViewerResourceEvent;
};

// Published once by the collections set, after its first successful sync.
class WDFCollectionsInitialSyncCompleteEvent : public PSEvent {
  PS_EVENT_CLASS(WDFCollectionsInitialSyncCompleteEvent, PSEvent)
};
