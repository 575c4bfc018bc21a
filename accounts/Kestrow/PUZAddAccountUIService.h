#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/Async/YOXPromise.h"
#include "app/ServiceRegistry/SRLAPI.h"
#include "app/Util/EUKAccountID.h"

namespace platform::ui {
class ViewController;
}

// Parameters of an add-account flow.
class PUZAddAccountUIParams {
 public:
  virtual ~PUZAddAccountUIParams() = default;
  virtual std::shared_ptr<platform::ui::ViewController> presentingViewController() const = 0;
  // Absent to add a new account; an address re-authenticates that account.
  virtual std::optional<std::string> reauthenticationAccountEmail() const = 0;
  virtual void setReauthenticationAccountEmail(std::optional<std::string> email) = 0;
};

class PUZAddAccountUIParamsImpl : public PUZAddAccountUIParams {
 public:
  explicit PUZAddAccountUIParamsImpl(std::shared_ptr<platform::ui::ViewController> presentingViewController,
                                     std::optional<std::string> reauthenticationAccountEmail = std::nullopt)
      : presenting_(std::move(presentingViewController)), email_(std::move(reauthenticationAccountEmail)) {}
  std::shared_ptr<platform::ui::ViewController> presentingViewController() const override { return presenting_; }
  std::optional<std::string> reauthenticationAccountEmail() const override { return email_; }
  void setReauthenticationAccountEmail(std::optional<std::string> email) override { email_ = std::move(email); }

 private:
  std::shared_ptr<platform::ui::ViewController> presenting_;
  std::optional<std::string> email_;
};

using PUZAddAccountUIParamsRef = std::shared_ptr<const PUZAddAccountUIParams>;

// The add-account flow. The promise resolves with the new account's id
// (an EUKAccountIDRef in the std::any) or fails with the flow's error.
class PUZAddAccountUIService {
 public:
  virtual ~PUZAddAccountUIService() = default;
  virtual YOXPromisePtr addAccountWithParams(const PUZAddAccountUIParamsRef& params) = 0;
};

// An app-supplied add-account flow; takes precedence when bound.
class PUZCustomAddAccountUIService {
 public:
  using Completion = std::function<void(EUKAccountIDRef accountID, std::optional<Error> error)>;
  virtual ~PUZCustomAddAccountUIService() = default;
  virtual void startCustomAddAccountWithParams(const PUZAddAccountUIParamsRef& params, Completion completion) = 0;
};

// The add-account flow on the sign-on service.
class PUZSSOAddAccountUIService : public PUZAddAccountUIService {
 public:
  using Completion = std::function<void(EUKAccountIDRef accountID, std::optional<Error> error)>;
  virtual void addSSOAccountWithParams(const PUZAddAccountUIParamsRef& params, Completion completion) = 0;
};
class PUZSSOAddAccountInternalUIService : public PUZSSOAddAccountUIService {};

// The add-account flow of the other sign-in backend (another module).
class PUZZJOAddAccountInternalUIService : public PUZAddAccountUIService {};

SRL_API(PUZAddAccountUIService, SRLScopeTypeApplication);
SRL_API(PUZCustomAddAccountUIService, SRLScopeTypeApplication);
SRL_API(PUZSSOAddAccountInternalUIService, SRLScopeTypeApplication);
SRL_API(PUZZJOAddAccountInternalUIService, SRLScopeTypeApplication);
