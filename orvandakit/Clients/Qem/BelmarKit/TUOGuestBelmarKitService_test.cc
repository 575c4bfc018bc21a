#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/PubSub/PubSubTestSupport.h"
#include "orvandakit/Clients/Qem/BelmarKit/TUOGuestBelmarKitServiceImpl.h"

namespace {

struct Reporter : in_call_deps::ImpressionCodeReporter {
  std::vector<int32_t> codes;
  void reportImpression(int32_t code) override { codes.push_back(code); }
};

struct AccountImpressions : in_call_deps::AccountImpressionService {
  std::shared_ptr<Reporter> reporter = std::make_shared<Reporter>();
  std::shared_ptr<in_call_deps::ImpressionCodeReporter> defaultImpressionReporter() override { return reporter; }
};

// Gives the foreground account's service, or none without one.
struct Factory : in_call_deps::ImpressionServiceAppScopedFactory {
  std::shared_ptr<AccountImpressions> foreground = std::make_shared<AccountImpressions>();
  std::shared_ptr<in_call_deps::AccountImpressionService> make() override { return foreground; }
};

std::vector<std::string> texts(const pubsub_test::ScopedLogCapture& logs) {
  std::vector<std::string> found;
  for (const auto& line : logs.lines())
    if (line.text.find("BelmarKit") != std::string::npos) found.push_back(line.text);
  return found;
}

TEST(TUOGuestBelmarKitServiceTest, OutcomesBecomeImpressionsAndLines) {
  const Error failure("SUZErrorDomain", 3, {{kErrorLocalizedDescriptionKey, std::string("timed out")}});
  struct Case {
    const char* label;
    std::optional<platform::app::URL> url;
    std::optional<Error> error;
    int32_t impression;
    std::string line;
  };
  const Case cases[] = {
      {"shown", std::nullopt, std::nullopt, 6706, "BelmarKit Messaging shown"},
      {"shown with an action", platform::app::URL{"https://example.test/promo"}, std::nullopt, 6706,
       "BelmarKit Messaging shown"},
      {"failed", std::nullopt, failure, 6707, "Error presenting BelmarKit Messaging: " + failure.description()},
      {"failed with a URL", platform::app::URL{"https://example.test/promo"}, failure, 6707,
       "Error presenting BelmarKit Messaging: " + failure.description()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    auto factory = std::make_shared<Factory>();
    TUOGuestBelmarKitServiceImpl service(factory);
    pubsub_test::ScopedLogCapture logs;
    service.messageCompletedWithURL(c.url, c.error);
    EXPECT_EQ(factory->foreground->reporter->codes, std::vector<int32_t>{c.impression});
    EXPECT_EQ(texts(logs), std::vector<std::string>{c.line});
  }
}

TEST(TUOGuestBelmarKitServiceTest, AllowsEveryMessageWithOrWithoutAnAccount) {
  auto factory = std::make_shared<Factory>();
  TUOGuestBelmarKitServiceImpl service(factory);
  EXPECT_TRUE(service.isMessageAllowed());
  EXPECT_EQ(factory->foreground->reporter->codes, std::vector<int32_t>{6705});

  factory->foreground = nullptr;
  pubsub_test::ScopedLogCapture logs;
  EXPECT_TRUE(service.isMessageAllowed());
  service.messageCompletedWithURL(std::nullopt, std::nullopt);
  EXPECT_EQ(texts(logs), std::vector<std::string>{"BelmarKit Messaging shown"});
}

}  // namespace
