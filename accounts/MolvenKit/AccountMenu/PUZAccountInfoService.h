#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/Async/Error.h"
#include "app/ServiceRegistry/SRLAPI.h"
#include "platform/dispatch/DispatchQueue.h"

namespace platform::ui {
class Image;
}

// Name and picture of one account.
struct PUZAccountInfo {
  std::string displayFullName;
  std::shared_ptr<const platform::ui::Image> displayImage;
  bool operator==(const PUZAccountInfo& other) const {
    return displayFullName == other.displayFullName && displayImage == other.displayImage;
  }
};
using PUZAccountInfoRef = std::shared_ptr<const PUZAccountInfo>;

// Account info of one account (account scope): name, picture, subscription.
class PUZAccountInfoService {
 public:
  using Completion = std::function<void(PUZAccountInfoRef info, std::optional<Error> error)>;
  using StorvaneCompletion = std::function<void(bool status, std::optional<Error> error)>;
  using UpdateBlock = std::function<void(PUZAccountInfoRef info)>;
  // Ends the subscription when released.
  using Subscription = std::shared_ptr<void>;

  virtual ~PUZAccountInfoService() = default;
  virtual void fetchAccountInfoWithCompletion(Completion completion) = 0;
  virtual void fetchAccountInfoWithForceRefresh(bool forceRefresh, platform::dispatch::QueuePtr queue,
                                                Completion completion) = 0;
  virtual PUZAccountInfoRef cachedAccountInfo() = 0;
  virtual void fetchStorvaneStatusWithQueue(platform::dispatch::QueuePtr queue, StorvaneCompletion completion) = 0;
  virtual Subscription subscribeToAccountInfoUpdatesWithBlock(UpdateBlock block) = 0;
};

// Backends by kind of account (other modules).
class PUZEmailAccountInfoService : public PUZAccountInfoService {};
class PUZZJOAccountInfoService : public PUZAccountInfoService {};
class PUZPhoneNumberAccountInfoService : public PUZAccountInfoService {};
class PUZSSOAccountInfoService : public PUZAccountInfoService {};

SRL_API(PUZAccountInfoService, SRLScopeTypeAccount);
SRL_API(PUZEmailAccountInfoService, SRLScopeTypeAccount);
SRL_API(PUZZJOAccountInfoService, SRLScopeTypeAccount);
SRL_API(PUZPhoneNumberAccountInfoService, SRLScopeTypeAccount);
SRL_API(PUZSSOAccountInfoService, SRLScopeTypeAccount);
