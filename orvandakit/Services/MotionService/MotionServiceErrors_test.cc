#include "orvandakit/Services/MotionService/MotionServiceErrors.h"

#include <gtest/gtest.h>

#include <unordered_set>

namespace {

TEST(MotionServiceErrorsTest, ErrorObjectsCarryDomainCodeAndNoUserInfo) {
  struct Case {
    Error error;
    const char* domain;
    long code;
  };
  const Case cases[] = {
      {MotionServiceError(AddActivityHandlerError::missingUsageDescription), kAddActivityHandlerErrorDomain, 0},
      {MotionServiceError(AddActivityHandlerError::motionNotAvailable), kAddActivityHandlerErrorDomain, 1},
      {MotionServiceError(AddActivityHandlerError::permissionNotGranted), kAddActivityHandlerErrorDomain, 2},
      {MotionServiceError(AddActivityHandlerError::unexpectedFailure), kAddActivityHandlerErrorDomain, 3},
      {MotionServiceError(PermissionStatusError::missingUsageDescription), kPermissionStatusErrorDomain, 0},
      {MotionServiceError(PermissionStatusError::unexpectedFailure), kPermissionStatusErrorDomain, 1},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(c.error.is(c.domain, c.code)) << c.error.description();
    EXPECT_TRUE(c.error.userInfo().empty());
  }
  // Same code, different types: told apart by the domain.
  EXPECT_FALSE(MotionServiceError(AddActivityHandlerError::missingUsageDescription)
                   .is(kPermissionStatusErrorDomain, 0));
  EXPECT_STREQ(kAddActivityHandlerErrorDomain, "MotionService.AddActivityHandlerError");
}

TEST(MotionServiceErrorsTest, PermissionFailuresMapToRegistrationFailuresAndHashByCase) {
  EXPECT_EQ(AddActivityHandlerErrorFromPermissionStatusError(PermissionStatusError::missingUsageDescription),
            AddActivityHandlerError::missingUsageDescription);
  EXPECT_EQ(AddActivityHandlerErrorFromPermissionStatusError(PermissionStatusError::unexpectedFailure),
            AddActivityHandlerError::unexpectedFailure);
  const std::unordered_set<AddActivityHandlerError> set = {AddActivityHandlerError::permissionNotGranted,
                                                           AddActivityHandlerError::permissionNotGranted};
  EXPECT_EQ(set.size(), 1u);
}

}  // namespace
