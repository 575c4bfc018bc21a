#pragma once

// Opens a URL outside the meeting client (the desktop's browser). Only web
// links leave the program: anything but http(s) is refused.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/ServiceRegistry/SRLAPI.h"

class LinkOpener {
 public:
  using Completion = std::function<void(bool opened)>;
  virtual ~LinkOpener() = default;
  // |hashedUserID|, when given, is added as the "authuser" query item so the
  // browser opens the link for the same identity.
  virtual void open(const std::string& url, const std::optional<std::string>& hashedUserID,
                    Completion completion) = 0;
};

SRL_API(LinkOpener, SRLScopeTypeApplication);

// Whether |url| is an absolute http or https URL.
bool LinkOpenerIsWebURL(const std::string& url);

// |url| with "authuser=<hashedUserID>" added to its query (the id
// percent-encoded), before any fragment.
std::string LinkOpenerURLWithHashedUserID(const std::string& url, const std::string& hashedUserID);

// Starts "xdg-open <url>" with posix_spawnp and an argument vector (no shell);
// the child is reaped off the caller's thread. |spawn| replaces the start for
// tests; it receives the argument vector and answers whether it started.
class XdgLinkOpener final : public LinkOpener {
 public:
  using Spawn = std::function<bool(const std::vector<std::string>& argv)>;
  XdgLinkOpener();
  explicit XdgLinkOpener(Spawn spawn) : spawn_(std::move(spawn)) {}
  void open(const std::string& url, const std::optional<std::string>& hashedUserID,
            Completion completion) override;

 private:
  Spawn spawn_;
};
