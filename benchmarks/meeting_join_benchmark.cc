// Joining a meeting against the local meetings service on 127.0.0.1: resolve
// by code, create the device, first batch sync of the device collection.
// BM_JoinThroughModel goes through the client's own transport and collection;
// BM_JoinBareStubs makes the same three calls on the generated stubs, so the
// ratio of the two shows what the model layer costs per join.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <grpcpp/grpcpp.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/dispatch/MainRunLoop.h"
#include "tolvaneskit/testing/FakeTolvaneCall.h"
#include "protos/wire/zintra/rtc/meetings/v1/meeting_device_service.grpc.pb.h"
#include "protos/wire/zintra/rtc/meetings/v1/meeting_space_service.grpc.pb.h"
#include "tolvaneskit/Call/BOJLoksetClientDelegate.h"
#include "tools/local-meetings/LocalKvozBackend.h"
#include "tools/local-meetings/LocalMeetingsRest.h"
#include "tools/local-meetings/LocalMeetingsService.h"
#include "tools/local-meetings/mediapeer/MediaPeer.h"
#include "voskkit/Meeting/WDFImpressionReporter.h"
#include "voskkit/Signaling/Collections/WDFDeviceCollectionImpl.h"
#include "voskkit/Signaling/WDFEnvironmentUtil.h"
#include "voskkit/Signaling/WDFGRPCClientImpl.h"
#include "voskkit/Signaling/WDFGRPCRequestSenderImpl.h"
#include "voskkit/Signaling/WDFStatefulHeaderManagerImpl.h"
#include "voskkit/Values/WDFMeetingInfo.h"

namespace {

namespace mv1 = zintra::rtc::meetings::v1;
using platform::dispatch::MainRunLoop;

constexpr char kJoinUser[] = "alice";
// Stays under the service's per-space device cap; a fresh space follows.
constexpr int kJoinsPerSpace = 150;

class JoinBenchNullReporter : public WDFImpressionReporter {
 public:
  void reportImpressionWithFields(int32_t, const WDFImpressionFields&) override {}
};

// One service for the whole program, started on first use.
local_meetings::LocalMeetingsService& joinBenchService() {
  static auto* service = [] {
    MainRunLoop::markMainThread();
    auto* s = new local_meetings::LocalMeetingsService();
    if (s->start(0) > 0) WDFEnvironmentUtil::setEndpointOverride(WDFBackEnd::kMeetings, s->target());
    return s;
  }();
  return *service;
}

// Hands out meeting codes, moving to a fresh space before the device cap.
class JoinBenchSpaces {
 public:
  bool next(benchmark::State& state, local_meetings::SpaceRef& space) {
    if (joins_ % kJoinsPerSpace == 0) {
      state.PauseTiming();
      space_ = joinBenchService().addSpace(kJoinUser);
      state.ResumeTiming();
      if (space_.meetingCode.empty()) {
        state.SkipWithError("the service made no space (space cap reached?)");
        return false;
      }
    }
    ++joins_;
    space = space_;
    return true;
  }

 private:
  int joins_ = 0;
  local_meetings::SpaceRef space_;
};

// Sends one request through |sender| and pumps the main loop until it answers.
std::optional<std::string> joinBenchSend(WDFGRPCRequestSenderImpl& sender, const std::string& path,
                                         const std::string& request) {
  std::optional<std::string> answer;
  bool done = false;
  WDFGRPCRequestOptions options;
  options.retryPolicy = WDFRequestRetryPolicy::noRetryPolicy();
  sender.sendRequest(path, request, options, [&](std::optional<std::string> response, std::optional<Error>) {
    answer = std::move(response);
    done = true;
  });
  if (!MainRunLoop::runUntil([&] { return done; })) return std::nullopt;
  return answer;
}

void BM_JoinThroughModel(benchmark::State& state) {
  auto& service = joinBenchService();
  if (service.port() == 0) return state.SkipWithError("service did not start");
  auto client = std::make_shared<WDFGRPCClientImpl>(WDFGRPCEnvironments{});
  auto reporter = std::make_shared<JoinBenchNullReporter>();
  auto delegate = std::make_shared<FakeLoksetClientDelegate>();
  delegate->fakeAuthorizer = std::make_shared<FakeAuthorizer>();
  delegate->fakeAuthorizer->token = kJoinUser;
  WDFMeetingInfoBuilder builder(nullptr);
  builder.retryPolicy = WDFRequestRetryPolicy::noRetryPolicy();
  auto meetingInfo = builder.build();
  JoinBenchSpaces spaces;
  local_meetings::SpaceRef space;

  for (auto _ : state) {
    if (!spaces.next(state, space)) break;
    // A join builds its own sender, header state and collection.
    auto headerManager = WDFStatefulHeaderManagerImpl::make(nullptr);
    auto sender = WDFGRPCRequestSenderImpl::make(nullptr, delegate, reporter, headerManager, client);

    mv1::ResolveMeetingSpaceRequest resolve;
    resolve.set_meeting_code(space.meetingCode);
    auto resolved = joinBenchSend(*sender, "/zintra.rtc.meetings.v1.MeetingSpaceService/ResolveMeetingSpace",
                                  resolve.SerializeAsString());
    mv1::MeetingSpace meetingSpace;
    if (!resolved || !meetingSpace.ParseFromString(*resolved)) return state.SkipWithError("resolve failed");

    mv1::CreateMeetingDeviceRequest create;
    create.set_meeting_space_id(meetingSpace.meeting_space_id());
    create.mutable_meeting_device()->set_join_state(mv1::MeetingDevice::JOINED);
    auto created = joinBenchSend(*sender, "/zintra.rtc.meetings.v1.MeetingDeviceService/CreateMeetingDevice",
                                 create.SerializeAsString());
    mv1::MeetingDevice device;
    if (!created || !device.ParseFromString(*created)) return state.SkipWithError("create failed");

    WDFCollectionImpl::Params params;
    params.grpcClient = client;
    params.impressionReporter = reporter;
    params.meetingInfo = meetingInfo;
    params.requestSender = sender;
    auto devices = std::make_shared<WDFDeviceCollectionImpl>(params, headerManager);
    devices->willStartSyncingWithMeetingSpaceID(meetingSpace.meeting_space_id());
    mv1::SyncMeetingSpaceCollectionsRequest sync;
    sync.set_meeting_space_id(meetingSpace.meeting_space_id());
    devices->handleSyncRequest(sync, true);
    auto synced = joinBenchSend(*sender, "/zintra.rtc.meetings.v1.MeetingSpaceService/SyncMeetingSpaceCollections",
                                sync.SerializeAsString());
    mv1::SyncMeetingSpaceCollectionsResponse syncResponse;
    if (!synced || !syncResponse.ParseFromString(*synced) || !devices->handleSyncResponse(syncResponse)) {
      return state.SkipWithError("sync failed");
    }
    MainRunLoop::runUntilIdle();
    benchmark::DoNotOptimize(devices);
  }
}
BENCHMARK(BM_JoinThroughModel)->Unit(benchmark::kMicrosecond);

void BM_JoinBareStubs(benchmark::State& state) {
  auto& service = joinBenchService();
  if (service.port() == 0) return state.SkipWithError("service did not start");
  auto channel = grpc::CreateChannel(service.target(), grpc::InsecureChannelCredentials());
  auto spaceStub = mv1::MeetingSpaceService::NewStub(channel);
  auto deviceStub = mv1::MeetingDeviceService::NewStub(channel);
  const std::string bearer = std::string("Bearer ") + kJoinUser;

  // The same sync request the device collection builds for a first sync.
  mv1::SyncMeetingSpaceCollectionsRequest syncShape;
  {
    WDFCollectionImpl::Params params;
    WDFMeetingInfoBuilder builder(nullptr);
    params.meetingInfo = builder.build();
    WDFDeviceCollectionImpl shaper(params, WDFStatefulHeaderManagerImpl::make(nullptr));
    shaper.willStartSyncingWithMeetingSpaceID("shape");
    shaper.handleSyncRequest(syncShape, true);
  }
  JoinBenchSpaces spaces;
  local_meetings::SpaceRef space;

  for (auto _ : state) {
    if (!spaces.next(state, space)) break;
    mv1::ResolveMeetingSpaceRequest resolve;
    resolve.set_meeting_code(space.meetingCode);
    mv1::MeetingSpace meetingSpace;
    {
      grpc::ClientContext context;
      context.AddMetadata("authorization", bearer);
      if (!spaceStub->ResolveMeetingSpace(&context, resolve, &meetingSpace).ok()) {
        return state.SkipWithError("resolve failed");
      }
    }
    mv1::CreateMeetingDeviceRequest create;
    create.set_meeting_space_id(meetingSpace.meeting_space_id());
    create.mutable_meeting_device()->set_join_state(mv1::MeetingDevice::JOINED);
    mv1::MeetingDevice device;
    std::string meetingToken;
    {
      grpc::ClientContext context;
      context.AddMetadata("authorization", bearer);
      if (!deviceStub->CreateMeetingDevice(&context, create, &device).ok()) {
        return state.SkipWithError("create failed");
      }
      auto token = context.GetServerInitialMetadata().find("x-qalv-meeting-token");
      if (token != context.GetServerInitialMetadata().end()) {
        meetingToken.assign(token->second.data(), token->second.size());
      }
    }
    mv1::SyncMeetingSpaceCollectionsRequest sync = syncShape;
    sync.set_meeting_space_id(meetingSpace.meeting_space_id());
    mv1::SyncMeetingSpaceCollectionsResponse syncResponse;
    {
      grpc::ClientContext context;
      context.AddMetadata("authorization", bearer);
      if (!meetingToken.empty()) context.AddMetadata("x-qalv-meeting-token", meetingToken);
      if (!spaceStub->SyncMeetingSpaceCollections(&context, sync, &syncResponse).ok()) {
        return state.SkipWithError("sync failed");
      }
    }
    benchmark::DoNotOptimize(syncResponse);
  }
}
BENCHMARK(BM_JoinBareStubs)->Unit(benchmark::kMicrosecond);

// The same service's media REST front, media back end and peer, started on
// first use, for the program's whole join.
struct JoinBenchMedia {
  local_meetings::LocalMeetingsRest rest{&joinBenchService()};
  std::unique_ptr<local_meetings::MediaPeer> peer;
};

JoinBenchMedia& joinBenchMedia() {
  static auto* media = [] {
    auto* m = new JoinBenchMedia();
    if (m->rest.start() > 0) {
      joinBenchService().kvoz().install(m->rest);
      m->peer = std::make_unique<local_meetings::MediaPeer>(joinBenchService().kvoz());
    }
    return m;
  }();
  return *media;
}

// Runs the program on a link of the service until it prints "joined";
// returns the seconds that took (start-up included), or a negative value.
double joinBenchProgramJoin(const std::string& link) {
  int out[2];
  if (pipe(out) != 0) return -1;
  char home[] = "/tmp/orvanda-join-bench-XXXXXX";
  if (!mkdtemp(home)) return -1;
  const std::string endpoint = "--meetings-endpoint=" + joinBenchService().target();
  const std::string rest = "--meetings-rest-url=" + joinBenchMedia().rest.baseURL();
  const auto start = std::chrono::steady_clock::now();
  const pid_t child = fork();
  if (child == 0) {
    dup2(out[1], 1);
    const int devNull = open("/dev/null", O_WRONLY);
    dup2(devNull, 2);
    close(out[0]);
    setenv("ORVANDA_HOME", home, 1);
    execl(ORVANDA_PROGRAM, ORVANDA_PROGRAM, link.c_str(), endpoint.c_str(), rest.c_str(), "--quiet",
          static_cast<char*>(nullptr));
    _exit(127);
  }
  close(out[1]);
  std::string text;
  double seconds = -1;
  char buffer[4096];
  while (true) {
    pollfd fd{out[0], POLLIN, 0};
    if (poll(&fd, 1, 30000) <= 0) break;
    const ssize_t n = read(out[0], buffer, sizeof buffer);
    if (n <= 0) break;
    text.append(buffer, static_cast<size_t>(n));
    if (text.find("Call status: joined") != std::string::npos) {
      seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      break;
    }
  }
  kill(child, SIGTERM);
  while (read(out[0], buffer, sizeof buffer) > 0) {
  }
  close(out[0]);
  waitpid(child, nullptr, 0);
  return seconds;
}

// The program's whole join from a link (process start, calling service,
// call context, meeting, media connection) on the service the joins above
// use; manual time, one process per iteration.
void BM_LinkJoinThroughProgram(benchmark::State& state) {
  if (joinBenchService().port() == 0 || !joinBenchMedia().peer || !joinBenchMedia().peer->ok()) {
    return state.SkipWithError("service did not start");
  }
  JoinBenchSpaces spaces;
  local_meetings::SpaceRef space;
  for (auto _ : state) {
    if (!spaces.next(state, space)) break;
    const double seconds = joinBenchProgramJoin("https://vosk.zintra.com/" + space.meetingCode);
    if (seconds < 0) return state.SkipWithError("the program did not join");
    state.SetIterationTime(seconds);
  }
}
BENCHMARK(BM_LinkJoinThroughProgram)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace
