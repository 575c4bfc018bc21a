#include <gtest/gtest.h>

#include "app/Logging/EUKLogMessage.h"

namespace {

TEST(EUKLogLevelTest, DescriptionsCoverUnknownValues) {
  const std::pair<uint64_t, const char*> cases[] = {
      {0, "UNKNOWN"}, {1, "DEBUG"}, {2, "INFO"}, {3, "ERROR"}, {4, "FAULT"}, {5, "UNKNOWN"}, {~0ULL, "UNKNOWN"}};
  for (const auto& [level, text] : cases) EXPECT_STREQ(EUKLogLevelDescription(level), text) << level;
}

TEST(EUKNumberTest, ComparesByValueAndDescribesLikeThePlatform) {
  EXPECT_EQ(EUKNumber(1), EUKNumber(1.0));
  EXPECT_EQ(EUKNumber(1).hash(), EUKNumber(1.0).hash());
  EXPECT_EQ(EUKNumber(uint64_t{7}), EUKNumber(int64_t{7}));
  EXPECT_FALSE(EUKNumber(-1) == EUKNumber(~uint64_t{0}));
  EXPECT_FALSE(EUKNumber(1.5) == EUKNumber(1));
  EXPECT_EQ(EUKNumber(true).description(), "1");
  EXPECT_EQ(EUKNumber(-42).description(), "-42");
  EXPECT_EQ(EUKNumber(0.1).description(), "0.1");
  EXPECT_EQ(EUKNumber(2.0).description(), "2");
}

TEST(EUKSafeParameterTest, UploadSafetyFollowsTheType) {
  for (uint64_t type = 0; type <= 6; ++type) {
    EXPECT_EQ(EUKSafeStringParameter("x", type).isUploadSafeType(), type >= 1 && type <= 4) << type;
  }
}

TEST(EUKSafeParameterTest, EqualityNeedsSameClassTypeAndValue) {
  auto s1 = EUKSafeStringParameter::parameterWithString("42", 1);
  auto s1b = EUKSafeStringParameter::parameterWithString("42", 1);
  auto s2 = EUKSafeStringParameter::parameterWithString("42", 2);
  auto n1 = EUKSafeNumberParameter::parameterWithNumber(42, 1);
  EXPECT_TRUE(s1->isEqual(*s1b));
  EXPECT_EQ(s1->hash(), s1b->hash());
  EXPECT_FALSE(s1->isEqual(*s2));
  EXPECT_FALSE(s1->isEqual(*n1));
  EXPECT_FALSE(n1->isEqual(*s1));
  EXPECT_TRUE(n1->isEqual(*EUKSafeNumberParameter::parameterWithNumber(42.0, 1)));
  EXPECT_EQ(s1->description(), "42");
  EXPECT_EQ(EUKSafeNumberParameter(2.5, 1).description(), "2.5");
}

TEST(EUKLogMetadataTest, BuildersAndAccessors) {
  auto cause = EUKSafeStringParameter::parameterWithString("boom", 0);
  auto all = EUKLogMetadata::metadataWith({.component = "com.zintra.x"});
  EXPECT_TRUE(all->isEqual(EUKLogMetadata::metadataWithComponent("com.zintra.x").get()));
  EXPECT_EQ(all->hash(), EUKLogMetadata::metadataWithComponent("com.zintra.x")->hash());
  EXPECT_FALSE(all->isEqual(nullptr));
  EXPECT_EQ(all->properties().size(), 1u);

  auto richer = all->metadataByAddingObfuscatedTumoID("tumo")->metadataByAddingCause(cause);
  EXPECT_EQ(richer->component(), "com.zintra.x");
  EXPECT_EQ(richer->obfuscatedTumoID(), "tumo");
  EXPECT_EQ(richer->cause(), cause);
  EXPECT_EQ(richer->callstack(), nullptr);
  EXPECT_EQ(richer->propertyForKey("nope"), nullptr);

  // Removing the component leaves the receiver untouched.
  auto without = richer->metadataByAddingComponent(std::nullopt);
  EXPECT_FALSE(without->component());
  EXPECT_EQ(richer->component(), "com.zintra.x");
  EXPECT_EQ(without->properties().size(), 2u);

  // Extension keys go through the same mechanism.
  auto extended = without->messageWithKey("QEMLogOrigin", EUKNumber(4));
  ASSERT_NE(extended->propertyForKey("QEMLogOrigin"), nullptr);
  EXPECT_EQ(std::get<EUKNumber>(*extended->propertyForKey("QEMLogOrigin")), EUKNumber(4));
  EXPECT_FALSE(extended->stringForKey("QEMLogOrigin"));
}

TEST(EUKLogMessageTest, EqualityAndHashCoverEveryField) {
  EUKLogMessage::Fields base;
  base.level = 3;
  base.format = "a %@";
  base.formattedString = "a b";
  base.file = "f.cc";
  base.function = "fn";
  base.line = 12;
  base.threadName = "t";
  base.dispatchQueueLabel = "q";
  base.logMetadata = EUKLogMetadata::metadataWithComponent("c");
  auto m = EUKLogMessage::make(base);
  EXPECT_TRUE(m->isEqual(m.get()));
  EXPECT_FALSE(m->isEqual(nullptr));
  EXPECT_TRUE(m->isEqual(EUKLogMessage::make(base).get()));
  EXPECT_EQ(m->hash(), EUKLogMessage::make(base)->hash());
  // Metadata equal by value counts as equal.
  auto sameMetadata = base;
  sameMetadata.logMetadata = EUKLogMetadata::metadataWithComponent("c");
  EXPECT_TRUE(m->isEqual(EUKLogMessage::make(sameMetadata).get()));

  std::vector<std::function<void(EUKLogMessage::Fields&)>> changes = {
      [](auto& f) { f.level = 4; },
      [](auto& f) { f.format.reset(); },
      [](auto& f) { f.formattedString = "other"; },
      [](auto& f) { f.file.reset(); },
      [](auto& f) { f.function = "g"; },
      [](auto& f) { f.line = 13; },
      [](auto& f) { f.threadName.reset(); },
      [](auto& f) { f.dispatchQueueLabel = "r"; },
      [](auto& f) { f.callstack = std::make_shared<EUKLogSymbolCallstack>(std::vector<std::string>{"x"}); },
      [](auto& f) { f.safeParameters = EUKSafeParameters{{0, EUKSafeStringParameter::parameterWithString("x", 1)}}; },
      [](auto& f) { f.logMetadata.reset(); },
  };
  for (size_t i = 0; i < changes.size(); ++i) {
    auto changed = base;
    changes[i](changed);
    EXPECT_FALSE(m->isEqual(EUKLogMessage::make(changed).get())) << "field " << i;
    EXPECT_FALSE(EUKLogMessage::make(changed)->isEqual(m.get())) << "field " << i;
  }

  // Absent fields everywhere still compare and hash.
  auto empty = EUKLogMessage::make({});
  EXPECT_TRUE(empty->isEqual(EUKLogMessage::make({}).get()));
  EXPECT_EQ(empty->hash(), 0u);
}

TEST(EUKLogConstantStringTest, BehavesAsTheWrappedString) {
  EUKLogConstantString s("abc");
  EXPECT_EQ(s.length(), 3u);
  EXPECT_EQ(s.characterAtIndex(1), 'b');
  char buffer[2];
  s.getCharacters(buffer, 1, 2);
  EXPECT_EQ(std::string(buffer, 2), "bc");
  EUKLogMessage::Fields f;
  f.setConstantFormat(s);
  EXPECT_EQ(f.format, "abc");
  EXPECT_TRUE(f.formatIsConstant);
}

}  // namespace
