#pragma once

#include <concepts>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "app/Telvox/ServiceRegistry/Activity.h"
#include "app/Util/EUKAccountID.h"

namespace telvox {

// Marker base of the values passed to resolutions; each registration names
// its options type.
struct ServiceOptions {};

template <typename O>
concept ServiceOptionsType = std::derived_from<O, ServiceOptions> && std::copy_constructible<O>;

template <typename O>
concept AccountScopeOptionsType = ServiceOptionsType<O> && requires(const O& o) {
  { o.tumoID() } -> std::convertible_to<std::string>;
  { o.tumoAccountID() } -> std::convertible_to<std::shared_ptr<const EUKTumoAccountID>>;
};

template <typename O>
concept ActivityScopeOptionsType = ServiceOptionsType<O> && requires(const O& o) {
  { o.activity() } -> std::convertible_to<std::shared_ptr<Activity>>;
  { o.tumoAccountID() } -> std::convertible_to<std::shared_ptr<const EUKTumoAccountID>>;
};

struct EmptyServiceOptions : ServiceOptions {
  friend bool operator==(const EmptyServiceOptions&, const EmptyServiceOptions&) { return true; }
};

// Options of account-scoped services. Equal when the accounts' tumoIDs are.
class AccountScopeOptions : public ServiceOptions {
 public:
  // |tumoAccountID| must not be null.
  explicit AccountScopeOptions(std::shared_ptr<const EUKTumoAccountID> tumoAccountID);

  const std::shared_ptr<const EUKTumoAccountID>& tumoAccountID() const { return tumoAccountID_; }
  const std::string& tumoID() const { return tumoAccountID_->tumoID(); }

  friend bool operator==(const AccountScopeOptions& a, const AccountScopeOptions& b) { return a.tumoID() == b.tumoID(); }

 private:
  std::shared_ptr<const EUKTumoAccountID> tumoAccountID_;
};

// Options of activity-scoped services. workflowID is carried for the
// factories; the container does not use it.
class ActivityScopeOptions : public ServiceOptions {
 public:
  // |activity| and |tumoAccountID| must not be null.
  ActivityScopeOptions(std::shared_ptr<Activity> activity, std::shared_ptr<const EUKTumoAccountID> tumoAccountID,
                       std::optional<int64_t> workflowID = std::nullopt);

  const std::shared_ptr<Activity>& activity() const { return activity_; }
  const std::shared_ptr<const EUKTumoAccountID>& tumoAccountID() const { return tumoAccountID_; }
  std::optional<int64_t> workflowID() const { return workflowID_; }
  const std::string& tumoID() const { return tumoAccountID_->tumoID(); }

 private:
  std::shared_ptr<Activity> activity_;
  std::shared_ptr<const EUKTumoAccountID> tumoAccountID_;
  std::optional<int64_t> workflowID_;
};

}  // namespace telvox
