#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "app/PubSub/PSEvent.h"
#include "app/PubSub/PSPublisher.h"
#include "app/ServiceRegistry/SRLAPI.h"
#include "app/ServiceRegistry/SRLScopeTag.h"
#include "orvandakit/Services/UserPermissionService/MASUser.h"

// Per account: the user's meetings-API permissions and policies, kept in user
// defaults, refreshed at most hourly while running and on every return to the
// foreground. Publishes UserPermissionsChangedEvent and
// UserOrganizationBackgroundsChangedEvent with itself as publisher. Main
// queue only.
class UserPermissionService : public virtual PSPublisher {
 public:
  ~UserPermissionService() override = default;
  virtual bool isRunning() const = 0;
  // Begins refreshing; a second call does nothing.
  virtual void start() = 0;
  // The stored record of the account; every read goes to user defaults.
  virtual std::optional<MASUser> user() const = 0;
  virtual void clearCachedUser() = 0;
  // Fetches the record when needed.
  virtual void refresh() = 0;
  virtual void refreshOrganizationBackgrounds() = 0;
};

SRL_API(UserPermissionService, SRLScopeTypeAccount);

// The account's user permission service (required lookup; stops the process
// when the account id is null or the bound object is no UserPermissionService).
std::shared_ptr<UserPermissionService> SRLRegistryResolveUserPermissionService(const SRLScopeTagRef& accountID);

// A fetched record differed from the stored one.
class UserPermissionsChangedEvent : public PSEvent {
  PS_EVENT_CLASS(UserPermissionsChangedEvent, PSEvent)
 public:
  explicit UserPermissionsChangedEvent(MASUser user) : user_(std::move(user)) {}
  const MASUser& user() const { return user_; }

 private:
  const MASUser user_;
};

// Fetched organisation backgrounds differed from the stored record's.
class UserOrganizationBackgroundsChangedEvent : public PSEvent {
  PS_EVENT_CLASS(UserOrganizationBackgroundsChangedEvent, PSEvent)
 public:
  explicit UserOrganizationBackgroundsChangedEvent(std::vector<MASUser::OrganizationBackground> backgrounds)
      : organizationBackgrounds_(std::move(backgrounds)) {}
  const std::vector<MASUser::OrganizationBackground>& organizationBackgrounds() const {
    return organizationBackgrounds_;
  }

 private:
  const std::vector<MASUser::OrganizationBackground> organizationBackgrounds_;
};
