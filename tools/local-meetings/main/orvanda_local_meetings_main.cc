// orvanda-local-meetings [--port=N | --port N]: serves the local meetings
// back end on 127.0.0.1, prints the bound port on its own line, and runs
// until SIGTERM or SIGINT.

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "tools/local-meetings/LocalMeetingsService.h"

namespace {

bool parsePort(const char* text, int* port) {
  if (!text || !*text) return false;
  char* end = nullptr;
  long value = std::strtol(text, &end, 10);
  if (*end != '\0' || value < 0 || value > 65535) return false;
  *port = static_cast<int>(value);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  int port = 0;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    bool ok = false;
    if (arg == "--port" && i + 1 < argc) {
      ok = parsePort(argv[++i], &port);
    } else if (arg.rfind("--port=", 0) == 0) {
      ok = parsePort(arg.c_str() + 7, &port);
    }
    if (!ok) {
      std::fprintf(stderr, "usage: %s [--port=N]  (N from 0 to 65535; 0 picks a free port)\n", argv[0]);
      return 2;
    }
  }

  // Block the stop signals before gRPC starts its threads, so only sigwait
  // below sees them.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGTERM);
  sigaddset(&stopSignals, SIGINT);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

  local_meetings::LocalMeetingsService service;
  int bound = service.start(port);
  if (bound <= 0) {
    std::fprintf(stderr, "could not listen on 127.0.0.1:%d\n", port);
    return 1;
  }
  std::printf("%d\n", bound);
  std::fflush(stdout);

  int received = 0;
  sigwait(&stopSignals, &received);
  service.stop();
  return 0;
}
