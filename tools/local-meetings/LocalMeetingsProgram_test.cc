// The orvanda-local-meetings program: prints its port, serves on it, and
// exits 0 on SIGTERM or SIGINT.

#include <grpcpp/client_context.h>
#include <grpcpp/create_channel.h>
#include <grpcpp/security/credentials.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "protos/wire/zintra/rtc/meetings/v1/meeting_space_service.grpc.pb.h"

namespace {

struct RunningProgram {
  pid_t pid = -1;
  std::string firstLine;
};

// Starts the program with |args| and reads its first output line.
RunningProgram startLocalMeetingsProgram(const std::vector<std::string>& args) {
  int out[2];
  if (pipe(out) != 0) return {};
  // Built before the fork: the child of a threaded process may not allocate.
  std::vector<char*> argv{const_cast<char*>(LOCAL_MEETINGS_PROGRAM)};
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  RunningProgram program;
  program.pid = fork();
  if (program.pid == 0) {
    dup2(out[1], STDOUT_FILENO);
    close(out[0]);
    close(out[1]);
    execv(LOCAL_MEETINGS_PROGRAM, argv.data());
    _exit(127);
  }
  close(out[1]);
  char c;
  while (read(out[0], &c, 1) == 1 && c != '\n') program.firstLine.push_back(c);
  close(out[0]);
  return program;
}

int exitCodeOf(pid_t pid) {
  int status = 0;
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

TEST(LocalMeetingsProgramTest, ServesOnThePrintedPortUntilAStopSignal) {
  for (int stopSignal : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(stopSignal);
    RunningProgram program = startLocalMeetingsProgram({"--port=0"});
    ASSERT_GT(program.pid, 0);
    int port = std::atoi(program.firstLine.c_str());
    ASSERT_GT(port, 0) << program.firstLine;

    {
      auto stub = zintra::rtc::meetings::v1::MeetingSpaceService::NewStub(
          grpc::CreateChannel("127.0.0.1:" + std::to_string(port), grpc::InsecureChannelCredentials()));
      grpc::ClientContext context;
      zintra::rtc::meetings::v1::EchoRequest request;
      request.set_message("ping");
      zintra::rtc::meetings::v1::EchoResponse response;
      EXPECT_TRUE(stub->Echo(&context, request, &response).ok());
      EXPECT_EQ(response.message(), "ping");
    }  // closed first: an open connection holds the shutdown up to its deadline
    kill(program.pid, stopSignal);
    EXPECT_EQ(exitCodeOf(program.pid), 0);
  }
}

TEST(LocalMeetingsProgramTest, RefusesBadArguments) {
  for (const char* arg : {"--port=abc", "--port=70000", "--port=-1", "--verbose"}) {
    SCOPED_TRACE(arg);
    RunningProgram program = startLocalMeetingsProgram({arg});
    ASSERT_GT(program.pid, 0);
    EXPECT_EQ(program.firstLine, "");  // nothing on stdout: the usage goes to stderr
    EXPECT_EQ(exitCodeOf(program.pid), 2);
  }
}

}  // namespace
