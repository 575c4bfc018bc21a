#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/Logging/OIVErrorHandler.h"
#include "logging/HUVVisualElements.h"
#include "logging/LUQQuillop.h"
#include "logging/YIQBramwispLogger.h"
#include "logging/YIQBramwispLoggerProvider.h"
#include "logging/YIQMessageHash.h"
#include "protos/client/event_id.pb.h"

namespace {

TEST(YIQMessageHashTest, FirstEightBytesOfMD5BigEndianSigned) {
  struct Case {
    std::string text;
    int64_t hash;
  };
  const std::vector<Case> cases = {
      {"", -3162216497309240828LL},
      {"hello", 6719722671305337462LL},
      {"Could not join 12 ms", -9200806579672369995LL},
      {"\xc3\xa9", 7412306613632936882LL},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(YIQBramwispMessageHash(c.text), c.hash) << c.text;
  }
}

TEST(YIQBramwispLoggerTest, QueuesLoggedEventsInOrder) {
  YIQBramwispLoggerConfiguration configuration(327);
  configuration.setIncludeAccessibilityInfo(true);
  YIQBramwispLogger logger(configuration);
  EXPECT_TRUE(logger.configuration().includeAccessibilityInfo());
  auto first = logger.newEvent();
  EXPECT_EQ(first->logSource(), 327);
  EXPECT_FALSE(first->extension());
  EXPECT_TRUE(logger.queuedEvents().empty());
  logger.log(first);
  logger.log(nullptr);
  logger.log(logger.newEvent());
  auto taken = logger.takeQueuedEvents();
  ASSERT_EQ(taken.size(), 2u);
  EXPECT_EQ(taken[0], first);
  EXPECT_TRUE(logger.queuedEvents().empty());
}

TEST(YIQBramwispLoggerProviderTest, OneLoggerPerSourceForTheAccount) {
  YIQBramwispLoggerProviderImpl provider("acct");
  auto a = provider.loggerWithLogSource(417);
  EXPECT_EQ(a, provider.loggerWithLogSource(417));
  EXPECT_NE(a, provider.loggerWithLogSource(-1));
  EXPECT_EQ(a->configuration().logSource(), 417);
  EXPECT_EQ(a->obfuscatedTumoID(), "acct");
  EXPECT_FALSE(YIQBramwispLoggerProviderImpl().loggerWithLogSource(1)->obfuscatedTumoID());
}

TEST(LUQQuillopBramwispTransportTest, UsesLogSourceMinusOneOfTheProvider) {
  auto provider = std::make_shared<YIQBramwispLoggerProviderImpl>();
  auto transport = LUQQuillopBramwispTransport::withBramwispLoggerProvider(provider);
  ASSERT_TRUE(transport->bramwispLogger());
  EXPECT_EQ(transport->bramwispLogger()->configuration().logSource(), -1);
  auto metric = std::make_shared<orvanda::eventid::EIDEventIdMessage>();
  transport->sendMetric(metric);
  auto events = transport->bramwispLogger()->queuedEvents();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0]->extension(), metric);
}

TEST(LUQQuillopBramwispTransportTest, MissingLoggerIsReportedAndDropsMetrics) {
  std::shared_ptr<LUQQuillopBramwispTransport> transport;
  EXPECT_EQ(OIVErrorHandler::errorCountInBlock([&] { transport = std::make_shared<LUQQuillopBramwispTransport>(nullptr); }), 1);
  transport->sendMetric(std::make_shared<orvanda::eventid::EIDEventIdMessage>());
  EXPECT_EQ(OIVErrorHandler::errorCountInBlock(
                [] { LUQQuillopBramwispTransport::withBramwispLoggerProvider(nullptr); }),
            1);
}

TEST(LUQInMemoryQuillopServiceTest, SendsThroughTransportAndAsksOptionalConfiguration) {
  auto logger = std::make_shared<YIQBramwispLogger>(YIQBramwispLoggerConfiguration(-1));
  auto transport = std::make_shared<LUQQuillopBramwispTransport>(logger);
  LUQInMemoryQuillopService service(nullptr, transport, {});
  EXPECT_FALSE(service.configurationForSpecList("Startup"));
  service.recordMetric(std::make_shared<orvanda::eventid::EIDEventIdMessage>());
  EXPECT_EQ(logger->queuedEvents().size(), 1u);
  LUQInMemoryQuillopService held(nullptr, transport, LUQQuillopServiceOptions{.sendingEnabled = false});
  held.recordMetric(std::make_shared<orvanda::eventid::EIDEventIdMessage>());
  EXPECT_EQ(logger->queuedEvents().size(), 1u);
}

TEST(HUVBramwispTransportTest, WritesElementsExtensionAndMetadataAsOneEvent) {
  auto logger = std::make_shared<YIQBramwispLogger>(YIQBramwispLoggerConfiguration(417), "acct");
  auto metadata = std::make_shared<YIQLogEventMetadata>();
  HUVBramwispTransport transport(logger, metadata);
  auto elements = std::make_shared<orvanda::eventid::EIDEventIdMessage>();
  auto extension = std::make_shared<orvanda::eventid::EIDEventIdMessage>();
  transport.sendClientVisualElementsProto(elements, extension);
  auto events = logger->queuedEvents();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0]->clientVisualElements(), elements);
  EXPECT_EQ(events[0]->extension(), extension);
  EXPECT_EQ(events[0]->logEventMetadata(), metadata);
  HUVBramwispTransport withoutLogger(nullptr, nullptr);
  withoutLogger.sendClientVisualElementsProto(elements, extension);
}

TEST(HUVVisualElementParamsTest, RootParamsCarryAccountAndCollectChannels) {
  auto params = HUVVisualElementParams::paramsWithRootVisualElementID(12, nullptr);
  EXPECT_TRUE(params->isRoot());
  EXPECT_EQ(params->visualElementID(), 12);
  params->addSideChannel(HUVAVEImpressionTracker::enabledImpressionTracker());
  params->addSideChannel(nullptr);
  params->addSideChannel(HUVComponentID::applicationComponentID());
  ASSERT_EQ(params->sideChannels().size(), 2u);
  EXPECT_EQ(params->sideChannels()[1]->sideChannelKey(), std::type_index(typeid(HUVComponentID)));
  EXPECT_FALSE(HUVVisualElementParams::paramsWithVisualElementID(3)->isRoot());
  EXPECT_EQ(HUVAVEImpressionTracker::enabledImpressionTracker(), HUVAVEImpressionTracker::enabledImpressionTracker());
}

}  // namespace
