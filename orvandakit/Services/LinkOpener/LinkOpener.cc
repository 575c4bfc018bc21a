#include "orvandakit/Services/LinkOpener/LinkOpener.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cctype>
#include <thread>

#include "app/Logging/FrontEnd/LogMessage.h"
#include "base/strings/percent_encoding.h"
#include "orvandakit/Common/Log/OrvandaLog.h"
#include "orvandakit/Services/LinkParser/Entities/URLParts.h"

extern char** environ;

namespace {

bool SpawnDetached(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return false;
  std::thread([pid] {
    int status = 0;
    waitpid(pid, &status, 0);
  }).detach();
  return true;
}

}  // namespace

bool LinkOpenerIsWebURL(const std::string& url) {
  const auto parts = SplitURL(url);
  return parts && (parts->scheme == "http" || parts->scheme == "https") && !parts->host.empty();
}

std::string LinkOpenerURLWithHashedUserID(const std::string& url, const std::string& hashedUserID) {
  const size_t hash = url.find('#');
  std::string head = url.substr(0, hash);
  const std::string tail = hash == std::string::npos ? "" : url.substr(hash);
  head += head.find('?') == std::string::npos ? '?' : '&';
  head += "authuser=" + strings::PercentEncodeUnreserved(hashedUserID);
  return head + tail;
}

XdgLinkOpener::XdgLinkOpener() : spawn_(SpawnDetached) {}

void XdgLinkOpener::open(const std::string& url, const std::optional<std::string>& hashedUserID,
                         Completion completion) {
  if (!LinkOpenerIsWebURL(url)) {
    orvandakit::Log::error([&] {
      return LogMessage{"LinkOpener: refused to open a non-web URL: ",
                        LogValue(url, DataClassification::serverKnownUserData)};
    });
    if (completion) completion(false);
    return;
  }
  const std::string target = hashedUserID ? LinkOpenerURLWithHashedUserID(url, *hashedUserID) : url;
  // "--" is not understood by xdg-open; the URL starts with a scheme, so it
  // can never be read as an option.
  const bool opened = spawn_({"xdg-open", target});
  if (!opened) {
    orvandakit::Log::error([&] {
      return LogMessage{"LinkOpener: could not start xdg-open for ",
                        LogValue(url, DataClassification::serverKnownUserData)};
    });
  }
  if (completion) completion(opened);
}
