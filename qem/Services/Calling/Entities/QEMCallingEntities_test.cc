#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

#include "app/Logging/EUKLogLevel.h"
#include "qem/Libraries/FileKit/QEMTestLogLines.h"
#include "qem/Services/Calling/Entities/QEMCallContext.h"
#include "qem/Services/Calling/Entities/QEMCallingOptions.h"
#include "qem/Services/Calling/Entities/QEMCallingResolveInfo.h"
#include "qem/Services/Calling/Entities/QEMCallingUtmParameter.h"
#include "qem/Services/Calling/Entities/QEMChatCallingParameters.h"

namespace {

using Params = QEMChatCallingParameters;

TEST(QEMChatCallingParametersTest, EncodesOnlyTheItemsThatCarrySomething) {
  struct Case {
    Params params;
    std::optional<std::string> query;
  } cases[] = {
      {Params(1, "123", "abc"), "p=123&ci=abc&ac=1"},
      {Params(0, "123", "abc"), "p=123&ci=abc"},
      {Params(2, "i", "c", 3, 4, "abc-defg-hij"), "p=i&ci=c&ac=2&jf=3&hs=4&mk=abc-defg-hij"},
      {Params(0, "i", "c", 0, 0, ""), "p=i&ci=c"},
      {Params(1, "123", "abc", -1, 0, std::nullopt), std::nullopt},
      {Params(1, "123", "", 0, 0, std::nullopt), std::nullopt},
      {Params(1, "", "abc", 0, 0, std::nullopt), std::nullopt},
      {Params(1, "1", "2", 0, -3, std::nullopt), std::nullopt},
  };
  QEMTestLogLines log;
  for (const auto& c : cases) EXPECT_EQ(c.params.encodeToQueryString(), c.query) << c.query.value_or("(none)");
  EXPECT_EQ(log.count("Failed to encode QEMChatCallingParameters to valid query string due to error",
                      EUKLogLevelError),
            4u);
  EXPECT_TRUE(log.contains("QEMChatCallingErrorDomain"));
}

TEST(QEMChatCallingParametersTest, ValuesWithSeparatorsArePercentEncodedAndRoundTrip) {
  Params original(2, "inv&ci=evil", "conv #1+2=3", 5, 6, "a/b?c%d");
  auto query = original.encodeToQueryString();
  ASSERT_TRUE(query);
  EXPECT_EQ(*query, "p=inv%26ci%3Devil&ci=conv%20%231%2B2%3D3&ac=2&jf=5&hs=6&mk=a/b?c%25d");
  auto decoded = Params::decodeFromQueryString(*query);
  ASSERT_TRUE(decoded);
  EXPECT_EQ(decoded->inviterTumoID(), original.inviterTumoID());
  EXPECT_EQ(decoded->conversationID(), original.conversationID());
  EXPECT_EQ(decoded->callType(), 2);
  EXPECT_EQ(decoded->joinFlow(), 5);
  EXPECT_EQ(decoded->startAction(), 6);
  EXPECT_EQ(decoded->meetingCode(), original.meetingCode());
}

TEST(QEMChatCallingParametersTest, DecodesInAnyOrderWithDefaults) {
  auto decoded = Params::decodeFromQueryString("ci=abc&p=123");
  ASSERT_TRUE(decoded);
  EXPECT_EQ(decoded->inviterTumoID(), "123");
  EXPECT_EQ(decoded->conversationID(), "abc");
  EXPECT_EQ(decoded->callType(), 0);
  EXPECT_EQ(decoded->joinFlow(), 0);
  EXPECT_EQ(decoded->startAction(), 0);
  EXPECT_EQ(decoded->meetingCode(), std::nullopt);

  auto lenient = Params::decodeFromQueryString("p=1&ci=2&ac=video&jf=7x");
  ASSERT_TRUE(lenient);
  EXPECT_EQ(lenient->callType(), 0);
  EXPECT_EQ(lenient->joinFlow(), 7);
}

TEST(QEMChatCallingParametersTest, UnknownItemsAreLoggedAndSkipped) {
  QEMTestLogLines log;
  auto decoded = Params::decodeFromQueryString("p=1&ci=2&xx=3");
  ASSERT_TRUE(decoded);
  EXPECT_TRUE(log.contains("Query string is not part of QEMChatCallingParameters 3", EUKLogLevelInfo));
}

// Links may carry the query plain or percent-encoded, with any numbers.
TEST(QEMChatCallingParametersTest, DecodesPlainAndPercentEncodedText) {
  struct Case {
    const char* query;
    const char* inviter;
    const char* conversation;
    int64_t callType, joinFlow;
    int32_t startAction;
    std::optional<std::string> meetingCode;
  } cases[] = {
      {"p=1&ci=2&ac=-1&jf=-7&hs=-3", "1", "2", -1, -7, -3, std::nullopt},
      {"p=1&ci=2&hs=-2147483648&jf=9223372036854775807", "1", "2", 0, INT64_MAX, INT32_MIN, std::nullopt},
      {"p=1 2&ci=3", "1 2", "3", 0, 0, 0, std::nullopt},
      {"p=J\xC3\xB6rg&ci=c#1&mk=a\"b", "J\xC3\xB6rg", "c#1", 0, 0, 0, "a\"b"},
      {"p=%zz&ci=50%&mk=%4", "%zz", "50%", 0, 0, 0, "%4"},
      {"p=a%26b%3Dc&ci=c%20d&ac=%32", "a&b=c", "c d", 2, 0, 0, std::nullopt},
      {"p=1&ci=2&ac= 3x", "1", "2", 3, 0, 0, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.query);
    auto decoded = Params::decodeFromQueryString(c.query);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->inviterTumoID(), c.inviter);
    EXPECT_EQ(decoded->conversationID(), c.conversation);
    EXPECT_EQ(decoded->callType(), c.callType);
    EXPECT_EQ(decoded->joinFlow(), c.joinFlow);
    EXPECT_EQ(decoded->startAction(), c.startAction);
    EXPECT_EQ(decoded->meetingCode(), c.meetingCode);
  }
}

TEST(QEMChatCallingParametersTest, RefusesMissingPartiesDuplicatesAndStartActionsThatDoNotFit) {
  for (const char* query : {"p=1", "ci=2", "p=&ci=2", "p&ci=2", "", "&", "p=1&ci=2&p=3", "p=1&ci=2&ac=1&ac=2",
                            "p=1&ci=2&mk=a&mk=b", "p=1&ci=2&hs=2147483648", "p=1&ci=2&hs=-2147483649"}) {
    QEMTestLogLines log;
    EXPECT_EQ(Params::decodeFromQueryString(query), nullptr) << query;
    EXPECT_TRUE(log.contains("to QEMChatCallingParameters due to error", EUKLogLevelError)) << query;
  }
}

TEST(QEMCallingUtmParameterTest, EqualityAndHashFollowTheFields) {
  QEMCallingUtmParameter empty1, empty2;
  EXPECT_EQ(empty1, empty2);
  EXPECT_EQ(empty1.hash(), empty2.hash());
  EXPECT_EQ(empty1.hash(), 0u);

  QEMCallingUtmParameter campaign;
  campaign.setUtmCampaign("spring");
  EXPECT_FALSE(campaign == empty1);

  QEMCallingUtmParameter a, b;
  for (auto* p : {&a, &b}) {
    p->setUtmSource("s");
    p->setUtmMedium("m");
    p->setUtmCampaign("c");
    p->setUtmTerm("t");
    p->setUtmContent("x");
  }
  EXPECT_EQ(a, b);
  EXPECT_EQ(a.hash(), b.hash());
  b.setUtmContent(std::nullopt);
  EXPECT_FALSE(a == b);
  // Swapping two fields' values changes the hash: the fields are weighted.
  QEMCallingUtmParameter swapped = a;
  swapped.setUtmSource("m");
  swapped.setUtmMedium("s");
  EXPECT_NE(a.hash(), swapped.hash());
}

TEST(QEMCallingEntitiesTest, ValuesAreKeptAsGiven) {
  auto utm = std::make_shared<QEMCallingUtmParameter>();
  QEMMeetingCodeResolveInfo info("abc-defg-hij", 9, "conv", std::nullopt, true, utm, std::nullopt);
  EXPECT_EQ(info.meetingCode(), "abc-defg-hij");
  EXPECT_EQ(info.source(), 9);
  EXPECT_EQ(info.conversationID(), "conv");
  EXPECT_FALSE(info.inviterTumoID());
  EXPECT_TRUE(info.allowTreatAsAlias());
  EXPECT_EQ(info.utmParameter(), utm);

  auto contact = std::make_shared<QEMCallingContact>("tumo");
  contact->setEmail("a@b.c");
  QEMCallingContactResolveInfo contacts({contact}, std::nullopt);
  EXPECT_EQ(contacts.contacts().front()->tumoID(), "tumo");
  EXPECT_EQ(contacts.contacts().front()->email(), "a@b.c");
  EXPECT_FALSE(contacts.contacts().front()->displayName());

  QEMCallingOptions options(QEMCallingOptions::kCallTypeAudio, 2, 3);
  EXPECT_EQ(options.transitionType(), QEMCallingOptions::kTransitionTypeAnimated);
  QEMCallingOptions quiet(1, 3, 1, QEMCallingOptions::kTransitionTypeNotAnimated);
  EXPECT_EQ(quiet.transitionType(), 2);
}

TEST(QEMCallingEntitiesTest, CallContextEventIsABusEvent) {
  auto event = std::make_shared<QEMCallContextDidChangeEvent>(std::make_shared<QEMCallContext>("uuid-1"));
  EXPECT_TRUE(event->isKindOfEventClass(PSEvent::staticEventClass()));
  EXPECT_STREQ(event->eventClass().name, "QEMCallContextDidChangeEvent");
  EXPECT_EQ(event->callContext()->callID(), "uuid-1");
  event->setCallContext(nullptr);
  EXPECT_EQ(event->callContext(), nullptr);
}

}  // namespace
