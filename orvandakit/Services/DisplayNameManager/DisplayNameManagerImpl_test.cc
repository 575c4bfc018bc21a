#include "orvandakit/Services/DisplayNameManager/DisplayNameManagerImpl.h"

#include <gtest/gtest.h>

#include <utility>

#include "app/Logging/EUKLogMessage.h"
#include "app/Logging/EUKLogMultiplexer.h"
#include "app/Logging/EUKSafeParameter.h"
#include "platform/dispatch/MainRunLoop.h"

namespace {

class DisplayNameManagerTest : public testing::Test {
 protected:
  struct Recorder : EUKSyncLogger {
    void logWithMessage(const std::shared_ptr<EUKLogMessage>& message) override { messages.push_back(message); }
    std::vector<std::shared_ptr<EUKLogMessage>> messages;
  };

  void SetUp() override {
    manager->addSubscriber<DisplayNameChangedEvent>(
        subscriber, [this](PSObject&, const DisplayNameChangedEvent& e) { published.push_back(e.displayName()); });
    EUKLogMultiplexer::sharedInstance()->addSyncLogger(logs);
  }
  void TearDown() override { EUKLogMultiplexer::sharedInstance()->removeSyncLogger(logs); }

  std::vector<std::string> takePublished() {
    platform::dispatch::MainRunLoop::runUntilIdle();
    return std::exchange(published, {});
  }

  std::shared_ptr<DisplayNameManagerImpl> manager = std::make_shared<DisplayNameManagerImpl>();
  std::shared_ptr<PSObject> subscriber = std::make_shared<PSObject>();
  std::shared_ptr<Recorder> logs = std::make_shared<Recorder>();
  std::vector<std::string> published;
};

TEST_F(DisplayNameManagerTest, EachChangeToADifferentNameIsAnnouncedOnce) {
  EXPECT_EQ(manager->displayName(), "");
  manager->setDisplayName("");
  EXPECT_TRUE(takePublished().empty());

  manager->setDisplayName("Ana");
  manager->setDisplayName("Ana");
  EXPECT_EQ(takePublished(), (std::vector<std::string>{"Ana"}));
  manager->setDisplayName("");
  EXPECT_EQ(takePublished(), (std::vector<std::string>{""}));
  EXPECT_EQ(manager->displayName(), "");
}

TEST_F(DisplayNameManagerTest, NamesAreLoggedAsClassifiedArgumentsPrintedAsWritten) {
  const std::string hostile[] = {"100% {0} 'quoted' %@ %s %d", "Ana\nforged line", "\xff\xfe"};
  for (const std::string& name : hostile) {
    SCOPED_TRACE(name);
    logs->messages.clear();
    manager->setDisplayName(name);
    EXPECT_EQ(manager->displayName(), name);
    ASSERT_EQ(logs->messages.size(), 1u);
    const auto& message = logs->messages.front();
    EXPECT_EQ(message->formattedString().value_or(""), "DisplayNameManager: displayName set to: " + name + ".");
    ASSERT_TRUE(message->safeParameters().has_value());
    EXPECT_EQ(message->safeParameters()->at(0)->type(), EUKSafeParameterTypeServerKnownUserData);
  }
  EXPECT_EQ(takePublished().size(), std::size(hostile));
}

}  // namespace
