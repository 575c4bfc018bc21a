#include <gtest/gtest.h>
#include <json/json.h>

#include "accounts/MolvenKit/AccountManager/PUZAccountStateUpdatedEvent.h"
#include "accounts/MolvenKit/AccountManager/PUZIncognitoAccountID.h"

namespace {

TEST(PUZIncognitoAccountIDTest, SessionsDifferAndArchivesRoundTrip) {
  auto previous = EUKTumoAccountID::accountIDWithTumoID("a");
  auto first = PUZIncognitoAccountID::accountIDWithPreviousForegroundAccountID(previous);
  auto second = PUZIncognitoAccountID::accountIDWithPreviousForegroundAccountID(previous);
  EXPECT_FALSE(first->isEqual(*second));
  EXPECT_EQ(first->sessionID().size(), 36u);
  EXPECT_TRUE(OIVIsIncognitoAccountID(first.get()));
  EXPECT_TRUE(OIVIsAnonymousAccountID(EUKAccountIDRef(first)));

  // An incognito id never becomes the previous id of another.
  auto nested = PUZIncognitoAccountID::accountIDWithPreviousForegroundAccountID(first);
  EXPECT_EQ(nested->previousForegroundAccountID(), nullptr);

  for (const auto& id : {first, nested}) {
    auto archive = OIVArchiveAccountIDValue(*id);
    ASSERT_TRUE(archive);
    auto a = OIVUnarchiveAccountIDValue(*archive);
    auto b = OIVUnarchiveAccountIDValue(*archive);
    ASSERT_TRUE(a && b);
    EXPECT_TRUE(a->isEqual(*b));
    EXPECT_TRUE(a->isEqual(*id));
    EXPECT_EQ(a->hash(), id->hash());
  }
  Json::Value noSession(Json::objectValue);
  EXPECT_EQ(PUZIncognitoAccountID::initWithCoder(noSession), nullptr);
}

TEST(PUZAccountStateUpdatedEventTest, MessagesByValueOrReference) {
  auto event = PUZAccountStateUpdatedEvent::incognitoModeChangedWithValue(true, std::string("src"));
  EXPECT_TRUE(event->accountIDs().empty());
  EXPECT_FALSE(event->previousForegroundAccountIDs());
  EXPECT_EQ(PUZAccountStateUpdatedEventFromMessage(std::any(event)), event.get());
  std::any byValue = *event;
  ASSERT_TRUE(PUZAccountStateUpdatedEventFromMessage(byValue));
  EXPECT_TRUE(PUZAccountStateUpdatedEventFromMessage(byValue)->incognitoMode());
}

}  // namespace
