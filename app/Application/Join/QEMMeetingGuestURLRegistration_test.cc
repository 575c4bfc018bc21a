#include "app/Application/Join/QEMMeetingGuestURLRegistration.h"

#include <gtest/gtest.h>

namespace {

TEST(QEMMeetingGuestURLRegistrationTest, ClaimsTheWebHostAndJoinsOnlyGoodLinks) {
  std::vector<std::string> joined;
  QEMMeetingGuestURLRegistration registration("Meet.Example",
                                              [&](const std::string& code) { joined.push_back(code); });
  EXPECT_EQ(registration.supportedURLs(), (QEMAppRouterGuestRegistrationService::Claims{{"meet.example/", 4}}));
  const auto source = QEMLinkSource::linkSourceWithType(QEMLinkSourceTypeInApp);

  std::optional<Error> error;
  EXPECT_TRUE(registration.canOpenURL({"https://meet.example/abc-def"}, source));
  EXPECT_TRUE(registration.requestOpenURL({"https://meet.example/abc-def"}, source, error));
  EXPECT_FALSE(error);
  EXPECT_EQ(joined, std::vector<std::string>{"abc-def"});

  for (const char* bad : {"https://meet.example/a/b", "https://meet.example/", "https://other.example/abc"}) {
    SCOPED_TRACE(bad);
    std::optional<Error> refused;
    EXPECT_FALSE(registration.canOpenURL({bad}, source));
    EXPECT_FALSE(registration.requestOpenURL({bad}, source, refused));
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->domain(), kQEMMeetingLinkErrorDomain);
    EXPECT_NE(refused->localizedDescription().find(bad), std::string::npos);
  }
  EXPECT_EQ(joined.size(), 1u);
}

}  // namespace
