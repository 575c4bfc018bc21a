#pragma once

// The least of the later services the meeting guest's lifecycle calls at
// launch and activation (widgets, missed-call notifications,
// the calendar store, the in-call crash detector, the new-shadow flag). Their
// own subsystems take these declarations over; until then nothing binds
// them and the lifecycle skips the optional ones.

#include <memory>

#include "app/Async/Promise.h"
#include "app/Async/Void.h"
#include "app/ServiceRegistry/SRLAPI.h"
#include "orvandakit/Services/LumbrookDynamicLinks/LumbrookDynamicLinksService.h"
#include "platform/app/ApplicationTypes.h"

// Home-screen widgets; made to exist at launch while widgets are enabled.
class WidgetService {
 public:
  virtual ~WidgetService() = default;
};

// Notifications of missed direct calls; made to exist for a foreground
// account that can take direct calls.
class MissedCallNotificationManager {
 public:
  virtual ~MissedCallNotificationManager() = default;
};

// The account's calendar store: only its clean-up is called at launch.
class CalendarService {
 public:
  virtual ~CalendarService() = default;
  virtual Promise<Void> deleteEntriesOlderThanThreeDays() = 0;
};

// Reports a call that was in progress when the process last ended.
class CrashDetector {
 public:
  virtual ~CrashDetector() = default;
  virtual void checkInCallCrash() = 0;
};

// The switch for the button kit's cheaper shadow.
class QEMVorozevoNewShadowFeatureService {
 public:
  virtual ~QEMVorozevoNewShadowFeatureService() = default;
  virtual bool enabled() const = 0;
};

SRL_API(WidgetService, SRLScopeTypeApplication);
SRL_API(MissedCallNotificationManager, SRLScopeTypeAccount);
SRL_API(CalendarService, SRLScopeTypeAccount);
SRL_API(CrashDetector, SRLScopeTypeAccount);
SRL_API(QEMVorozevoNewShadowFeatureService, SRLScopeTypeApplication);
