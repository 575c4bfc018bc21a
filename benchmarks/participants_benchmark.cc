// The participants manager's cost on the main queue, each case against a
// plain baseline doing the same inserts in the same run (a hash map of the
// device records and a vector of their ids):
//   join(100), join(1000)  one devices-joined event, until the composition
//                          is published;
//   loudest(1000)          one loudest-speaker change in a 1,000-participant
//                          call, until the prioritized list and composition
//                          are rebuilt;
//   mutes(1000)            1,000 audio-mute events in one main-queue turn.
// Prints the medians and the ratio manager / baseline of each case.
//
//   participants_benchmark [--runs=N]   (N from 1 to 1000, 21 by default)

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/Observable/Operators/Throttle.h"
#include "app/ServiceRegistry/SRLBindingsModule.h"
#include "app/ServiceRegistry/SRLRegistry.h"
#include "orvandakit/Common/EventPublishing/EUKClock.h"
#include "orvandakit/Services/ParticipantsManager/ParticipantsManagerImpl.h"
#include "orvandakit/Services/ParticipantsManager/testing/ParticipantsManagerFakes.h"
#include "orvandakit/Services/TimerService/TimerServiceImpl.h"
#include "platform/dispatch/Clock.h"
#include "platform/dispatch/DispatchQueue.h"
#include "platform/dispatch/MainRunLoop.h"
#include "tolvaneskit/Call/BOJTolvaneCallEvents.h"
#include "voskkit/Signaling/Collections/WDFCollectionEvents.h"
#include "voskkit/Signaling/WDFCollections.h"

namespace {

using namespace participants_manager_testing;
using Clock = std::chrono::steady_clock;
using DeviceRef = std::shared_ptr<const Device>;

std::vector<DeviceRef> devices(int count) {
  std::vector<DeviceRef> out;
  out.reserve(count);
  for (int i = 0; i < count; ++i) out.push_back(device("device-" + std::to_string(i), "Name " + std::to_string(i)));
  return out;
}

// A manager on fake neighbours with the local device and |joined| remote ones.
struct Call {
  explicit Call(const std::vector<DeviceRef>& joined) {
    SRLBindingsModuleBuilder builder;
    TUOAddTimerServiceBindings(builder);
    TUOAddEUKClockBindings(builder);
    registry = SRLRegistry::create();
    registry->internalRegisterBindings({builder.build()});
    meeting->local = device("me", "Me");
    meeting->joined = joined;
    meeting->joined.push_back(meeting->local);
    ParticipantsManagerImpl::Dependencies d;
    d.accountIdentifier = "account";
    d.meeting = meeting;
    d.avMuteState = std::make_shared<FakeAVMuteState>();
    d.permissionManager = std::make_shared<FakePermissions>();
    d.latencyMarkReporter = std::make_shared<FakeLatencyMarks>();
    d.experiments = std::make_shared<FakeFlags>();
    d.callExperiments = std::make_shared<FakeCallExperiments>();
    d.impressionReporter = std::make_shared<RecordingImpressions>();
    d.meetingSpaceMonitor = std::make_shared<FakeSpaceMonitor>();
    d.registry = registry;
    manager = ParticipantsManagerImpl::create(std::move(d));
    manager->addSubscriber<ParticipantsCompositionChangedEvent>(
        subscriber, [this](PSObject&, const ParticipantsCompositionChangedEvent&) { ++compositions; });
  }
  ~Call() {
    manager.reset();
    platform::dispatch::MainRunLoop::runUntilIdle();
  }

  std::shared_ptr<SRLRegistry> registry;
  std::shared_ptr<FakeMeeting> meeting = std::make_shared<FakeMeeting>();
  std::shared_ptr<ParticipantsManagerImpl> manager;
  std::shared_ptr<PSObject> subscriber = std::make_shared<PSObject>();
  int compositions = 0;
};

void require(bool condition, const char* what) {
  if (!condition) {
    std::fprintf(stderr, "benchmark precondition failed: %s\n", what);
    std::exit(1);
  }
}

// The baseline: what any participant list must at least do per change.
struct Baseline {
  std::unordered_map<std::string, DeviceRef> byID;
  std::vector<std::string> order;
  std::unordered_map<std::string, bool> muted;
};

double measure(const std::function<void()>& setUp, const std::function<void()>& run) {
  setUp();
  const auto start = Clock::now();
  run();
  return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

struct Result {
  const char* name;
  double manager;
  double baseline;
};

Result benchJoin(int count, int runs) {
  const auto records = devices(count);
  std::vector<double> managerTimes, baselineTimes;
  for (int r = 0; r < runs; ++r) {
    std::unique_ptr<Call> call;
    managerTimes.push_back(measure([&] { call = std::make_unique<Call>(std::vector<DeviceRef>{}); },
                                   [&] {
                                     call->meeting->devices->publishEvent(std::make_shared<WDFDevicesJoinedEvent>(
                                         std::vector<WDFResourceRef>(records.begin(), records.end())));
                                     platform::dispatch::MainRunLoop::runUntilIdle();
                                   }));
    require(call->manager->participantsCount() == count + 1, "every device joined");
    require(call->compositions == 1, "one composition for the join");
    Baseline baseline;
    baselineTimes.push_back(measure([] {}, [&] {
      for (const auto& record : records) {
        baseline.byID.emplace(record->meeting_device_id(), record);
        baseline.order.push_back(record->meeting_device_id());
      }
    }));
    require(baseline.byID.size() == records.size(), "baseline inserts");
  }
  return {count == 100 ? "join(100)" : "join(1000)", median(managerTimes), median(baselineTimes)};
}

Result benchLoudest(int runs, platform::dispatch::ScopedManualClock& clock) {
  using namespace std::chrono_literals;
  const auto records = devices(1000);
  Call call(records);
  std::vector<double> managerTimes, baselineTimes;
  Baseline baseline;
  for (const auto& record : records) {
    baseline.byID.emplace(record->meeting_device_id(), record);
    baseline.order.push_back(record->meeting_device_id());
  }
  for (int r = 0; r < runs; ++r) {
    // A speaker far down the list, so the change moves someone to the front.
    const std::string speaker = records[(r * 37 + 500) % records.size()]->meeting_device_id();
    const int before = call.compositions;
    managerTimes.push_back(measure(
        [&] {
          // Past the throttle window, so this change rebuilds at once.
          clock->advance(2s);
          platform::dispatch::MainRunLoop::runUntilIdle();
        },
        [&] {
          call.meeting->meeting->publishEvent(
              std::make_shared<BOJTolvaneCallLoudestRemoteParticipantChangedEvent>(nullptr, speaker));
          platform::dispatch::MainRunLoop::runUntilIdle();
        }));
    require(call.compositions > before, "the loudest change rebuilt the composition");
    require(call.manager->participant(ParticipantRole::loudest) &&
                call.manager->participant(ParticipantRole::loudest)->id() == speaker,
            "the speaker holds the loudest role");
    baselineTimes.push_back(measure([] {}, [&] {
      std::vector<std::string> rebuilt;
      rebuilt.reserve(baseline.order.size());
      if (baseline.byID.contains(speaker)) rebuilt.push_back(speaker);
      for (const auto& id : baseline.order) {
        if (id != speaker) rebuilt.push_back(id);
      }
      baseline.order.swap(rebuilt);
    }));
  }
  return {"loudest(1000)", median(managerTimes), median(baselineTimes)};
}

Result benchMutes(int runs) {
  const auto records = devices(1000);
  Call call(records);
  std::vector<double> managerTimes, baselineTimes;
  Baseline baseline;
  for (const auto& record : records) baseline.byID.emplace(record->meeting_device_id(), record);
  for (int r = 0; r < runs; ++r) {
    const bool mute = r % 2 == 0;
    managerTimes.push_back(measure([] {}, [&] {
      for (const auto& record : records) {
        call.meeting->meeting->publishEvent(
            std::make_shared<BOJTolvaneCallAudioMuteStateChangedEvent>(nullptr, record->meeting_device_id(), mute));
      }
      platform::dispatch::MainRunLoop::runUntilIdle();
    }));
    require(call.manager->participant(records.back()->meeting_device_id())->isAudioMuted() == mute,
            "the last mute event applied");
    baselineTimes.push_back(measure([] {}, [&] {
      for (const auto& record : records) {
        if (baseline.byID.contains(record->meeting_device_id())) baseline.muted[record->meeting_device_id()] = mute;
      }
      baseline.order.clear();
      for (const auto& [id, isMuted] : baseline.muted) {
        if (!isMuted) baseline.order.push_back(id);
      }
    }));
  }
  return {"mutes(1000)", median(managerTimes), median(baselineTimes)};
}

}  // namespace

int main(int argc, char** argv) {
  int runs = 21;
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--runs=", 7) == 0) {
      runs = std::atoi(argv[i] + 7);
    } else {
      std::fprintf(stderr, "usage: %s [--runs=N]\n", argv[0]);
      return 2;
    }
  }
  if (runs < 1 || runs > 1000) {
    std::fprintf(stderr, "--runs must be from 1 to 1000\n");
    return 2;
  }
  // Timers (the speaker throttle, the managed publisher's) run on the main
  // queue on a manual clock, so a measured turn contains no waiting.
  platform::dispatch::ScopedManualClock clock;
  vantrel::setThrottleTimerQueueTargetForTesting(platform::dispatch::DispatchQueue::main());
  const Result results[] = {benchJoin(100, runs), benchJoin(1000, runs), benchLoudest(runs, clock),
                            benchMutes(runs)};
  vantrel::setThrottleTimerQueueTargetForTesting(nullptr);
  std::printf("%-14s %14s %14s %8s\n", "case", "manager (us)", "baseline (us)", "ratio");
  for (const Result& r : results) {
    std::printf("%-14s %14.1f %14.1f %8.1f\n", r.name, r.manager, r.baseline,
                r.baseline > 0 ? r.manager / r.baseline : 0.0);
  }
  return 0;
}
