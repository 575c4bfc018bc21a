// Runs the built orvanda program: bad links end it at once with 2, a join
// that is left after --leave-after or on SIGTERM ends it with 0. The
// meetings service is started here on 127.0.0.1 and given to the program.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/network/testing/LoopbackHttpServer.h"
#include "platform/storage/UserDefaults.h"
#include "tools/local-meetings/LocalKvozBackend.h"
#include "tools/local-meetings/LocalMeetingsRest.h"
#include "tools/local-meetings/LocalMeetingsService.h"
#include "tools/local-meetings/mediapeer/MediaPeer.h"

namespace {

struct RunResult {
  int exitCode = -1;
  std::string out;
  std::string err;
};

// Runs the program; |onOutput| sees the standard output so far and may
// signal the child. A guard kills a child that never ends.
// |settings| go into the run's standard user defaults first.
RunResult runOrvanda(const std::vector<std::string>& args,
                     const std::function<void(pid_t, const std::string&)>& onOutput = nullptr,
                     const std::map<std::string, std::string>& settings = {}) {
  char homeTemplate[] = "/tmp/orvanda-process-test-XXXXXX";
  const char* home = mkdtemp(homeTemplate);
  if (home && !settings.empty()) {
    auto defaults = platform::storage::UserDefaults::atPath(std::filesystem::path(home) / "defaults" / "standard.json");
    for (const auto& [key, value] : settings) defaults->setString(key, value);
  }
  int outPipe[2];
  int errPipe[2];
  if (!home || pipe(outPipe) != 0 || pipe(errPipe) != 0) return {};
  const pid_t child = fork();
  if (child == 0) {
    dup2(outPipe[1], 1);
    dup2(errPipe[1], 2);
    close(outPipe[0]);
    close(errPipe[0]);
    setenv("ORVANDA_HOME", home, 1);
    std::vector<char*> argv{const_cast<char*>(ORVANDA_PROGRAM)};
    for (const auto& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    execv(ORVANDA_PROGRAM, argv.data());
    _exit(127);
  }
  close(outPipe[1]);
  close(errPipe[1]);
  RunResult result;
  const auto guard = std::chrono::steady_clock::now() + std::chrono::seconds(90);
  bool outOpen = true;
  bool errOpen = true;
  while (outOpen || errOpen) {
    pollfd fds[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
    poll(fds, 2, 200);
    char buffer[4096];
    if (outOpen && (fds[0].revents & (POLLIN | POLLHUP))) {
      const ssize_t n = read(outPipe[0], buffer, sizeof buffer);
      if (n <= 0) {
        outOpen = false;
      } else {
        result.out.append(buffer, static_cast<size_t>(n));
        if (onOutput) onOutput(child, result.out);
      }
    }
    if (errOpen && (fds[1].revents & (POLLIN | POLLHUP))) {
      const ssize_t n = read(errPipe[0], buffer, sizeof buffer);
      if (n <= 0) {
        errOpen = false;
      } else {
        result.err.append(buffer, static_cast<size_t>(n));
      }
    }
    if (std::chrono::steady_clock::now() > guard) {
      kill(child, SIGKILL);
      break;
    }
  }
  int status = 0;
  waitpid(child, &status, 0);
  close(outPipe[0]);
  close(errPipe[0]);
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return result;
}

TEST(QEMJoinProcessTest, BadLinksEndTheProgramWithTwoAtOnce) {
  const std::string tooLong = "https://vosk.zintra.com/" + std::string(65, 'a');
  for (const std::string& link :
       {std::string("https://elsewhere.example/abc-defg-hij"), std::string("https://vosk.zintra.com/abc/def"),
        std::string("https://vosk.zintra.com/ab%2Fc"), tooLong, std::string("zvosk://abc;rm -rf ~"),
        std::string("zvosk://abc/def"), std::string("ftp://vosk.zintra.com/abc-defg-hij"), std::string("zvosk:abc")}) {
    SCOPED_TRACE(link);
    // An endpoint is given, so nothing is embedded: the refusal comes first.
    const RunResult run = runOrvanda({link, "--meetings-endpoint=127.0.0.1:9"});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.err.find("orvanda: "), std::string::npos) << run.err;
    EXPECT_EQ(run.out.find("Joining"), std::string::npos);
  }
}

// Without a link or endpoint the program serves its own meeting, joins it
// with a real media connection and reports what that connection carried.
TEST(QEMJoinProcessTest, EmbeddedServiceMeetingIsJoinedWithMediaAndLeft) {
  const RunResult run = runOrvanda({"--leave-after=3", "--quiet"});
  EXPECT_EQ(run.exitCode, 0) << run.out << run.err.substr(0, 2000);
  const size_t joined = run.out.find("Call status: joined");
  const size_t left = run.out.find("Call left: reason 27, was joined");
  ASSERT_NE(joined, std::string::npos) << run.out;
  ASSERT_NE(left, std::string::npos) << run.out;
  EXPECT_LT(joined, left);
  EXPECT_NE(run.out.find("Media: peer connection connected"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("Media: data channels open: collections"), std::string::npos) << run.out;
  EXPECT_EQ(run.out.find("RTP packets received from this program: 0\n"), std::string::npos) << run.out;
}

// The whole local service: meetings gRPC, media REST front, media back end
// and its peer, all on 127.0.0.1.
class QEMJoinProcessServiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_GT(service.start(0), 0);
    ASSERT_GT(rest.start(), 0);
    service.kvoz().install(rest);
    peer = std::make_unique<local_meetings::MediaPeer>(service.kvoz());
    ASSERT_TRUE(peer->ok());
  }
  void TearDown() override {
    peer.reset();
    rest.stop();
    service.stop();
  }

  // A new meeting's link; the meeting is kept in |space|.
  std::string link() {
    space = service.addSpace("owner-1");
    return "https://vosk.zintra.com/" + space.meetingCode;
  }
  std::vector<std::string> endpoints() {
    return {"--meetings-endpoint=" + service.target(), "--meetings-rest-url=" + rest.baseURL()};
  }
  std::vector<std::string> withEndpoints(std::vector<std::string> args) {
    for (auto& arg : endpoints()) args.push_back(arg);
    return args;
  }

  local_meetings::LocalMeetingsService service;
  local_meetings::LocalMeetingsRest rest{&service};
  std::unique_ptr<local_meetings::MediaPeer> peer;
  local_meetings::SpaceRef space;
};

// No account is signed in: the program joins as a guest under --name, from
// the lobby.
TEST_F(QEMJoinProcessServiceTest, LeaveAfterEndsTheJoinWithZero) {
  const RunResult run = runOrvanda(withEndpoints({link(), "--leave-after=3", "--quiet", "--name=Process guest"}));
  EXPECT_EQ(run.exitCode, 0) << run.out << run.err.substr(0, 2000);
  const size_t initial = run.out.find("Call status: initial");
  const size_t lobby = run.out.find("Call status: lobby");
  const size_t joined = run.out.find("Call status: joined");
  const size_t left = run.out.find("Call status: left");
  ASSERT_NE(initial, std::string::npos) << run.out;
  ASSERT_NE(lobby, std::string::npos) << run.out;
  ASSERT_NE(joined, std::string::npos) << run.out;
  ASSERT_NE(left, std::string::npos) << run.out;
  EXPECT_LT(initial, lobby);
  EXPECT_LT(lobby, joined);
  EXPECT_LT(joined, left);
  EXPECT_EQ(run.out.find("Call status: hidden"), std::string::npos) << run.out;
  // The guest's one device, under the name given, has left the meeting.
  const auto devices = service.devices(space.meetingSpaceId);
  ASSERT_EQ(devices.size(), 1u);
  EXPECT_EQ(devices[0].display_name(), "Process guest");
  EXPECT_TRUE(devices[0].anonymous());
  EXPECT_EQ(devices[0].join_state(), zintra::rtc::meetings::v1::MeetingDevice::LEFT);
  EXPECT_NE(run.out.find("Call left: reason 27, was joined"), std::string::npos) << run.out;
  // The media went through the service's REST front to its peer.
  EXPECT_FALSE(peer->sessionIds().empty());
}

// A web link and a link in the product's own scheme take the meeting guest's
// router to the same join.
TEST_F(QEMJoinProcessServiceTest, WebAndSchemeLinksJoinThroughTheRouter) {
  for (bool scheme : {false, true}) {
    SCOPED_TRACE(scheme ? "zvosk" : "https");
    const std::string web = link();
    const std::string target = scheme ? "zvosk://" + space.meetingCode : web;
    const RunResult run = runOrvanda(withEndpoints({"--open-url=" + target, "--leave-after=4", "--quiet"}));
    EXPECT_EQ(run.exitCode, 0) << run.out << run.err.substr(0, 2000);
    EXPECT_NE(run.out.find("Call status: joined"), std::string::npos) << run.out;
    EXPECT_EQ(service.devices(space.meetingSpaceId).size(), 1u);
  }
}

// A short dynamic link: the program asks the resolver (on 127.0.0.1) once
// and joins the meeting its answer names through the same router; a link
// that resolves to nothing ends the run with 1 and joins nothing.
TEST_F(QEMJoinProcessServiceTest, DynamicLinkJoinsThroughTheLoopbackResolver) {
  platform::network::LoopbackHttpServer resolver;
  const std::map<std::string, std::string> settings = {{"DynamicLinksDomain", "dl.example.test"},
                                                       {"DynamicLinksResolverEndpoint", resolver.url("/resolve")}};
  const std::string web = link();
  for (bool resolvable : {true, false}) {
    SCOPED_TRACE(resolvable ? "resolvable" : "targetless");
    resolver.setResponse(200, resolvable ? R"({"link": ")" + web + R"("})" : std::string(R"({"link": null})"));
    const size_t before = resolver.requests().size();
    const RunResult run = runOrvanda(withEndpoints({"--open-url=https://dl.example.test/Ab12", "--leave-after=4", "--quiet"}),
                                     nullptr, settings);
    // One look-up of the link; a first run also asks once for a link
    // waiting for the installation (plain "/resolve").
    const auto requests = resolver.requests();
    int linkLookups = 0;
    for (size_t i = before; i < requests.size(); ++i) {
      const std::string& target = requests[i].target;
      if (target.rfind("/resolve?link=", 0) == 0 && target.find("Ab12") != std::string::npos) ++linkLookups;
    }
    EXPECT_EQ(linkLookups, 1);
    if (resolvable) {
      EXPECT_EQ(run.exitCode, 0) << run.out << run.err.substr(0, 2000);
      EXPECT_NE(run.out.find("Call status: joined"), std::string::npos) << run.out;
    } else {
      EXPECT_EQ(run.exitCode, 1) << run.out;
      EXPECT_NE(run.out.find("Cannot open the link"), std::string::npos) << run.out;
    }
  }
  EXPECT_EQ(service.devices(space.meetingSpaceId).size(), 1u);
  resolver.stop();
}

TEST_F(QEMJoinProcessServiceTest, UnknownMeetingEndsWithOne) {
  const RunResult run = runOrvanda(withEndpoints({"https://vosk.zintra.com/zzz-zzzz-zzz", "--quiet"}));
  EXPECT_EQ(run.exitCode, 1) << run.out;
  EXPECT_NE(run.out.find("never joined"), std::string::npos) << run.out;
}

TEST_F(QEMJoinProcessServiceTest, SignalDuringTheJoinLeavesAndEndsWithZero) {
  bool signalled = false;
  const RunResult run = runOrvanda(withEndpoints({link(), "--quiet"}),
                                   [&](pid_t child, const std::string& out) {
                                     if (!signalled && out.find("Call status: initial") != std::string::npos) {
                                       signalled = true;
                                       kill(child, SIGTERM);
                                     }
                                   });
  EXPECT_TRUE(signalled);
  EXPECT_EQ(run.exitCode, 0) << run.out;
  EXPECT_NE(run.out.find("Call left: reason 27"), std::string::npos) << run.out;
}

}  // namespace
