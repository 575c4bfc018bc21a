#pragma once

#include <functional>
#include <memory>

#include "app/ServiceRegistry/SRLAPI.h"
#include "app/ServiceRegistry/SRLScopeTagSet.h"
#include "platform/dispatch/Clock.h"
#include "platform/dispatch/RunLoop.h"

class SRLRegistry;

// A scheduled run-loop timer. Every one handed out is a platform run-loop
// timer (see RunLoopTimerHandle).
class TimerProtocol {
 public:
  virtual ~TimerProtocol() = default;
  // When the timer fires next; setting it moves the timer.
  virtual platform::dispatch::TimePoint fireDate() const = 0;
  virtual void setFireDate(platform::dispatch::TimePoint date) = 0;
  // False once invalidated or once a one-shot timer has fired.
  virtual bool isValid() const = 0;
  // Stops the timer and removes it from its run loop; harmless when repeated.
  virtual void invalidate() = 0;
  // Runs the action now; a repeating timer keeps its schedule, a one-shot
  // timer is invalidated.
  virtual void fire() = 0;
};

// Makes the run-loop timers of the call services. Timers belong to the run
// loop of the calling thread and fire only while that loop runs.
class TimerService {
 public:
  using Block = std::function<void(TimerProtocol&)>;
  virtual ~TimerService() = default;
  // Scheduled on the calling thread's current run loop in the default mode.
  virtual std::shared_ptr<TimerProtocol> scheduledTimer(double interval, bool repeats, Block block) = 0;
  // Added to the calling thread's current run loop (not the main one) for
  // |mode|.
  virtual std::shared_ptr<TimerProtocol> scheduledTimer(double interval, bool repeats,
                                                        const platform::dispatch::RunLoopMode& mode, Block block) = 0;
};

SRL_API(TimerService, SRLScopeTypeApplication);

// The timer service of |registry| for |scopeTags| (empty: application scope);
// stops the process when the registry yields none.
std::shared_ptr<TimerService> SRLRegistryResolveTimerService(SRLRegistry& registry,
                                                             const SRLScopeTagSet& scopeTags = {});
