#include "orvandakit/Services/CallingContacts/CallingContactsService.h"

#include <gtest/gtest.h>

namespace {

// Answers one contact per entry and counts the look-ups.
class CountingContactsService final : public CallingContactsService {
 public:
  int lookUps = 0;

 protected:
  Promise<Contacts> lookUpEmails(const std::vector<std::string>& emails) override { return answer(emails.size()); }
  Promise<Contacts> lookUpTumoIDs(const std::vector<std::string>& ids) override { return answer(ids.size()); }

 private:
  Promise<Contacts> answer(size_t count) {
    ++lookUps;
    Contacts contacts;
    for (size_t i = 0; i < count; ++i) contacts.push_back(std::make_shared<QEMCallingContact>(std::to_string(i)));
    return Promise<Contacts>::withValue(contacts);
  }
};

// An empty request never reaches the data sources and names what was
// missing; a non-empty one is looked up.
TEST(CallingContactsServiceTest, EmptyInputIsRejectedWithItsCode) {
  CountingContactsService service;
  struct Case {
    Promise<CallingContactsService::Contacts> promise;
    std::optional<long> errorCode;
    size_t contacts;
  };
  const Case cases[] = {
      {service.resolveContactsFromEmails({}), 0, 0},
      {service.resolveContactsFromTumoIDs({}), 1, 0},
      {service.resolveContactsFromEmails({"a@example.test", "b@example.test"}), std::nullopt, 2},
      {service.resolveContactsFromTumoIDs({"111"}), std::nullopt, 1},
  };
  for (const Case& c : cases) {
    const auto result = c.promise.result();
    ASSERT_TRUE(result.has_value());
    if (c.errorCode) {
      ASSERT_TRUE(result->errorIf());
      EXPECT_EQ(result->error().domain(), kCallingContactsServiceErrorDomain);
      EXPECT_EQ(result->error().code(), *c.errorCode);
    } else {
      ASSERT_TRUE(result->valueIf());
      EXPECT_EQ(result->value().size(), c.contacts);
    }
  }
  EXPECT_EQ(service.lookUps, 2);
}

TEST(CallingContactsServiceTest, ErrorFromCodeKnowsOnlyItsTwoCases) {
  EXPECT_EQ(CallingContactsServiceErrorFromCode(0), CallingContactsServiceError::noEmailsFound);
  EXPECT_EQ(CallingContactsServiceErrorFromCode(1), CallingContactsServiceError::noTumoIDsFound);
  EXPECT_EQ(CallingContactsServiceErrorFromCode(2), std::nullopt);
  EXPECT_EQ(CallingContactsServiceErrorFromCode(-1), std::nullopt);
}

}  // namespace
