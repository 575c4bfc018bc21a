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
#include <functional>
#include <string>
#include <vector>

#include "tools/local-meetings/LocalMeetingsService.h"

namespace {

struct RunResult {
  int exitCode = -1;
  std::string out;
  std::string err;
};

// Runs the program; |onOutput| sees the standard output so far and may
// signal the child. A guard kills a child that never ends.
RunResult runOrvanda(const std::vector<std::string>& args,
                     const std::function<void(pid_t, const std::string&)>& onOutput = nullptr) {
  char homeTemplate[] = "/tmp/orvanda-process-test-XXXXXX";
  const char* home = mkdtemp(homeTemplate);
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
        std::string("https://vosk.zintra.com/ab%2Fc"), tooLong}) {
    SCOPED_TRACE(link);
    // An endpoint is given, so nothing is embedded: the refusal comes first.
    const RunResult run = runOrvanda({link, "--meetings-endpoint=127.0.0.1:9"});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.err.find("orvanda: "), std::string::npos) << run.err;
    EXPECT_EQ(run.out.find("Joining"), std::string::npos);
  }
}

class QEMJoinProcessServiceTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_GT(service.start(0), 0); }
  void TearDown() override { service.stop(); }

  std::string link() {
    return "https://vosk.zintra.com/" + service.addSpace("owner-1").meetingCode;
  }

  local_meetings::LocalMeetingsService service;
};

TEST_F(QEMJoinProcessServiceTest, LeaveAfterEndsTheJoinWithZero) {
  const RunResult run =
      runOrvanda({link(), "--leave-after=3", "--quiet", "--meetings-endpoint=" + service.target()});
  EXPECT_EQ(run.exitCode, 0) << run.out << run.err.substr(0, 2000);
  EXPECT_NE(run.out.find("Call status: initial"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("Call status: leaving"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("Call left: reason 27"), std::string::npos) << run.out;
  // The call reached the service: its meeting space was looked up.
  EXPECT_FALSE(service.calls().empty());
}

TEST_F(QEMJoinProcessServiceTest, UnknownMeetingEndsWithOne) {
  const RunResult run = runOrvanda(
      {"https://vosk.zintra.com/zzz-zzzz-zzz", "--quiet", "--meetings-endpoint=" + service.target()});
  EXPECT_EQ(run.exitCode, 1) << run.out;
  EXPECT_NE(run.out.find("never joined"), std::string::npos) << run.out;
}

TEST_F(QEMJoinProcessServiceTest, SignalDuringTheJoinLeavesAndEndsWithZero) {
  bool signalled = false;
  const RunResult run = runOrvanda({link(), "--quiet", "--meetings-endpoint=" + service.target()},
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
