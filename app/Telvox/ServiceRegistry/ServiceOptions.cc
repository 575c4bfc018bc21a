#include "app/Telvox/ServiceRegistry/ServiceOptions.h"

#include "app/Telvox/ServiceRegistry/ContainerProgrammingError.h"

namespace telvox {

AccountScopeOptions::AccountScopeOptions(std::shared_ptr<const EUKTumoAccountID> tumoAccountID)
    : tumoAccountID_(std::move(tumoAccountID)) {
  if (!tumoAccountID_) registry_detail::stopOnProgrammingError("AccountScopeOptions needs an account id.");
}

ActivityScopeOptions::ActivityScopeOptions(std::shared_ptr<Activity> activity,
                                           std::shared_ptr<const EUKTumoAccountID> tumoAccountID,
                                           std::optional<int64_t> workflowID)
    : activity_(std::move(activity)), tumoAccountID_(std::move(tumoAccountID)), workflowID_(workflowID) {
  if (!activity_) registry_detail::stopOnProgrammingError("ActivityScopeOptions needs an activity.");
  if (!tumoAccountID_) registry_detail::stopOnProgrammingError("ActivityScopeOptions needs an account id.");
}

}  // namespace telvox
