#include "orvandakit/Services/NeighbouringCallFeatures/CallDetailsActivities.h"

using Activity = CallDetailsActivitiesViewControllerImpl::Activity;

const std::vector<Activity>& Activity::allCases() {
  static const std::vector<Activity> cases = {Activity::polls(), Activity::questions()};
  return cases;
}

std::vector<Activity> Activity::list(const std::vector<FEKCoActivityApp>& offeredApps) {
  std::vector<Activity> activities = allCases();
  for (FEKCoActivityApp app : offeredApps) activities.push_back(Activity::liveSharing(app));
  return activities;
}
