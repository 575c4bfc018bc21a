#include <google/protobuf/struct.pb.h>
#include <gtest/gtest.h>

#include "app/Logging/EUKLogMultiplexer.h"
#include "app/Logging/EUKLogTestSupport.h"
#include "logging/YIQBramwispLogger.h"
#include "orvandakit/Services/VisualElementLoggingService/API/TUOEventHandler.h"
#include "orvandakit/Services/VisualElementLoggingService/Implementation/VisualElementLoggingServiceImpl.h"
#include "platform/ui/Window.h"

namespace {

using platform::ui::View;
using platform::ui::Window;

constexpr int32_t kLogSource = 1042;

class VisualElementLoggingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EUKLogMultiplexer::sharedInstance()->addSyncLogger(logs);
    window->addSubview(screen);
    screen->addSubview(button);
    service.attachRoot(10, screen, account, nullptr);
    service.logVisualElement(20, button);
  }
  void TearDown() override { EUKLogMultiplexer::sharedInstance()->removeSyncLogger(logs); }

  struct Sent {
    std::string event;
    int32_t id;
    std::vector<int32_t> path;
    bool operator==(const Sent&) const = default;
  };
  std::vector<Sent> sent() {
    std::vector<Sent> out;
    for (const auto& event : loggerProvider->loggerWithLogSource(kLogSource)->queuedEvents()) {
      const auto* s = dynamic_cast<const google::protobuf::Struct*>(event->clientVisualElements().get());
      if (!s) continue;
      Sent one{s->fields().at("event").string_value(), static_cast<int32_t>(s->fields().at("visualElementID").number_value()),
               {}};
      for (const auto& v : s->fields().at("path").list_value().values()) {
        one.path.push_back(static_cast<int32_t>(v.number_value()));
      }
      out.push_back(one);
    }
    return out;
  }

  std::shared_ptr<RecordingSyncLogger> logs = std::make_shared<RecordingSyncLogger>();
  EUKAccountIDRef account = EUKTumoAccountID::accountIDWithTumoID("user-1");
  std::shared_ptr<google::protobuf::Struct> logRequest = std::make_shared<google::protobuf::Struct>();
  std::shared_ptr<YIQBramwispLoggerProviderImpl> loggerProvider = std::make_shared<YIQBramwispLoggerProviderImpl>();
  std::shared_ptr<HUVGenerated_TUOEventHandler_TUOBramwispLogSourceProvider> handler =
      std::make_shared<HUVGenerated_TUOEventHandler_TUOBramwispLogSourceProvider>(
          account, loggerProvider, kLogSource, [this](const EUKAccountIDRef& forAccount) {
            return forAccount == account ? std::shared_ptr<google::protobuf::Message>(logRequest) : nullptr;
          });
  VisualElementLoggingServiceImpl service{handler};
  Window::Ptr window = Window::create(platform::ui::Rect{{0, 0}, {390, 844}});
  View::Ptr screen = View::create();
  View::Ptr button = View::create();
};

TEST_F(VisualElementLoggingTest, GeneratedRecordsAndHandler) {
  using Validators =
      HUVGenerated_zintramac_iPhone_OrvandaKit_Source_Common_VisualElementLogging_TUOEventHandler_validators;
  const auto components = Validators().componentIDs();
  ASSERT_EQ(components.size(), 1u);
  EXPECT_EQ(components[0]->name(), "orvanda_kit_ios");
  EXPECT_EQ(Validators().validatorIDs(), std::vector<int32_t>{5});

  EXPECT_FALSE(handler->invokeOnUIThread());
  EXPECT_TRUE(handler->supportsComponent(HUVComponentID("orvanda_kit_ios")));
  EXPECT_EQ(handler->accountID(), account);
  EXPECT_EQ(handler->logExtensionMessageForSideChannels({}), logRequest);
  EXPECT_EQ(handler->logExtensionMessageForSideChannels({HUVAVEImpressionTracker::enabledImpressionTracker()}),
            logRequest);
}

TEST_F(VisualElementLoggingTest, VisibilityFollowsTheViewAndNeedsAWindow) {
  struct Case {
    const char* name;
    bool hidden;
    bool inWindow;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"shown in window", false, true, {"shown"}},
      {"hidden in window", true, true, {"hidden"}},
      {"removed from window", false, false, {}},
      {"hidden and removed", true, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    loggerProvider->loggerWithLogSource(kLogSource)->takeQueuedEvents();
    if (c.inWindow && !button->superview()) screen->addSubview(button);
    if (!c.inWindow) button->removeFromSuperview();
    button->setHidden(c.hidden);
    service.logVisibility(button);
    std::vector<std::string> events;
    for (const auto& s : sent()) events.push_back(s.event);
    EXPECT_EQ(events, c.expected);
  }
}

TEST_F(VisualElementLoggingTest, EventsNameTheirElementAndItsAncestors) {
  service.logEvent(VisualElementLog::interaction(VisualElementLog::Interaction::tap), button);
  service.logEvent(VisualElementLog::interaction(VisualElementLog::Interaction::toggleOn), button);
  service.logEvent(VisualElementLog::interaction(VisualElementLog::Interaction::toggleOff), screen);
  // A synthetic parent replaces the view tree's ancestry.
  auto sheet = View::create();
  window->addSubview(sheet);
  service.logVisualElement(30, sheet);
  service.attachSyntheticParent(sheet, button);
  service.logVisibility(sheet);
  EXPECT_EQ(sent(), (std::vector<Sent>{{"tap", 20, {20, 10}},
                                       {"toggleOn", 20, {20, 10}},
                                       {"toggleOff", 10, {10}},
                                       {"shown", 30, {30, 20, 10}}}));
  const auto events = loggerProvider->loggerWithLogSource(kLogSource)->queuedEvents();
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.back()->extension(), logRequest);
}

TEST_F(VisualElementLoggingTest, ViewsWithoutElementsLogOneLineAndSendNothing) {
  auto plain = View::create();
  screen->addSubview(plain);
  service.logVisibility(plain);
  service.detach(button);
  service.logEvent(VisualElementLog::interaction(VisualElementLog::Interaction::tap), button);
  service.logEvent(VisualElementLog::interaction(VisualElementLog::Interaction::tap), nullptr);
  EXPECT_TRUE(sent().empty());
  size_t lines = 0;
  for (const auto& m : logs->messages()) {
    if (m->formattedString() && m->formattedString()->rfind("VisualElementLoggingService:", 0) == 0) ++lines;
  }
  EXPECT_EQ(lines, 3u);

  // A synthetic parent loop ends instead of spinning.
  auto a = View::create();
  auto b = View::create();
  window->addSubview(a);
  window->addSubview(b);
  service.logVisualElement(1, a);
  service.logVisualElement(2, b);
  service.attachSyntheticParent(a, b);
  service.attachSyntheticParent(b, a);
  EXPECT_EQ(service.elementPath(a), (std::vector<int32_t>{1, 2}));

  // A released view's element goes with it.
  std::weak_ptr<View> weak = a;
  a->removeFromSuperview();
  a.reset();
  EXPECT_TRUE(weak.expired());
  EXPECT_EQ(service.elementPath(b), (std::vector<int32_t>{2}));
}

}  // namespace
