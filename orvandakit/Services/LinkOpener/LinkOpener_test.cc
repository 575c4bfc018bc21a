#include "orvandakit/Services/LinkOpener/LinkOpener.h"

#include <gtest/gtest.h>

namespace {

struct Spawned {
  std::vector<std::vector<std::string>> calls;
  bool starts = true;
  XdgLinkOpener::Spawn spawn() {
    return [this](const std::vector<std::string>& argv) {
      calls.push_back(argv);
      return starts;
    };
  }
};

TEST(XdgLinkOpenerTest, OnlyWebLinksReachTheBrowserAsOneArgument) {
  struct Case {
    const char* url;
    std::optional<std::string> hashedUserID;
    const char* argument;  // nullptr: refused, nothing started
  };
  const Case cases[] = {
      {"https://vosk.example.test/abc", std::nullopt, "https://vosk.example.test/abc"},
      {"HTTP://vosk.example.test/abc?x=1#frag", "h u/1", "HTTP://vosk.example.test/abc?x=1&authuser=h%20u%2F1#frag"},
      {"https://vosk.example.test/a;$(reboot)", std::nullopt, "https://vosk.example.test/a;$(reboot)"},
      {"file:///etc/passwd", std::nullopt, nullptr},
      {"javascript:alert(1)", std::nullopt, nullptr},
      {"zvosk://abc", std::nullopt, nullptr},
      {"-https://x", std::nullopt, nullptr},
      {"https://", std::nullopt, nullptr},
      {"https://host/with space", std::nullopt, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    Spawned spawned;
    XdgLinkOpener opener(spawned.spawn());
    std::optional<bool> result;
    opener.open(c.url, c.hashedUserID, [&](bool opened) { result = opened; });
    EXPECT_EQ(result, std::optional<bool>(c.argument != nullptr));
    if (!c.argument) {
      EXPECT_TRUE(spawned.calls.empty());
      continue;
    }
    ASSERT_EQ(spawned.calls.size(), 1u);
    EXPECT_EQ(spawned.calls[0], (std::vector<std::string>{"xdg-open", c.argument}));
  }
}

TEST(XdgLinkOpenerTest, AFailedStartIsReportedToTheCompletion) {
  Spawned spawned;
  spawned.starts = false;
  XdgLinkOpener opener(spawned.spawn());
  std::optional<bool> result;
  opener.open("https://vosk.example.test/abc", std::nullopt, [&](bool opened) { result = opened; });
  EXPECT_EQ(result, std::optional<bool>(false));
}

}  // namespace
