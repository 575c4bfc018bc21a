#pragma once

// Fakes of the first-run screen's collaborators, shared by the screen's and
// the service's tests.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/PubSub/PSObject.h"
#include "orvandakit/Services/ImpressionService/ImpressionService.h"
#include "orvandakit/Services/PermissionManager/API/PermissionManager.h"
#include "orvandakit/Services/VisualElementLoggingService/API/VisualElementLoggingService.h"
#include "orvandakit/UI/FirstRun/FirstUserExperienceCollaborators.h"

namespace first_run_test {

// Statuses as the test sets them; requests are journaled and answered at
// once with |answer|, or held when |holdRequests| is set.
class FakePermissions final : public PermissionManager {
 public:
  int64_t authorizationStatus(PermissionResourceType resource) const override { return statuses.at(resource); }
  void requestAccess(PermissionResourceType resource, bool, Completion completion) override {
    journal->push_back(resource == PermissionResourceType::camera ? "camera" : "microphone");
    if (holdRequests) {
      held.push_back(completion);
      return;
    }
    statuses[resource] = answer;
    if (completion) completion(answer);
  }
  void requestNotificationAuthorizationIfNeeded() override {}

  std::shared_ptr<std::vector<std::string>> journal = std::make_shared<std::vector<std::string>>();
  std::map<PermissionResourceType, int64_t> statuses{{PermissionResourceType::camera, 0},
                                                     {PermissionResourceType::microphone, 0}};
  int64_t answer = PermissionAuthorizationStatusAuthorized;
  bool holdRequests = false;
  std::vector<Completion> held;
};

class FakeNotificationCenter final : public UNUserNotificationCenter {
 public:
  explicit FakeNotificationCenter(std::shared_ptr<std::vector<std::string>> journal) : journal(std::move(journal)) {}
  void getNotificationSettings(SettingsCompletion completion) override {
    journal->push_back("notificationSettings");
    completion(status);
  }
  void requestAuthorization(uint32_t options, AuthorizationCompletion completion) override {
    journal->push_back(options == kAuthorizationOptionAlert ? "notifications(alert)" : "notifications(other)");
    status = AuthorizationStatus::denied;
    completion(false);
  }
  std::shared_ptr<std::vector<std::string>> journal;
  AuthorizationStatus status = AuthorizationStatus::notDetermined;
};

class FakeEmailOptIn final : public PSObject, public EmailOptInManager {
 public:
  bool isEmailOptInAllowed() const override { return allowed; }
  bool isEmailSubscriptionOn() const override { return subscribed; }
  void setEmailOptInPreferenceAndUpdateBackend(bool on, std::function<void()> completion) override {
    saves.push_back(on);
    if (completion) completion();
  }
  void fetchEmailOptInPreferenceFromBackendWithCompletion(std::function<void(std::optional<bool>)> completion) override {
    ++fetches;
    if (completion) completion(subscribed);
  }
  bool allowed = true;
  bool subscribed = false;
  std::vector<bool> saves;
  int fetches = 0;
};

class RecordingReporter final : public ImpressionReporter {
 public:
  void reportImpression(int32_t impression) override { impressions.push_back(impression); }
  std::vector<int32_t> impressions;
};

class RecordingImpressionService final : public ImpressionService {
 public:
  std::shared_ptr<BOJImpressionBuffer> impressionBuffer() override { return nullptr; }
  std::shared_ptr<ImpressionReporter> impressionReporter() override { return reporter; }
  std::shared_ptr<RecordingReporter> reporter = std::make_shared<RecordingReporter>();
};

// The element each view carries, and the interactions logged as
// "<element>:tap" / ":on" / ":off".
class RecordingElements final : public VisualElementLoggingService {
 public:
  std::shared_ptr<HUVVisualElementParams> params(int32_t) override { return nullptr; }
  std::shared_ptr<HUVVisualElementParams> rootParams(int32_t, EUKAccountIDRef) override { return nullptr; }
  void attachRoot(int32_t id, const ViewPtr& view, EUKAccountIDRef account, Metadata) override {
    elements[view.get()] = id;
    rootAccount = std::move(account);
  }
  void attach(int32_t id, const ViewPtr& view, Metadata) override { elements[view.get()] = id; }
  void attach(int32_t id, int32_t, const ViewPtr& view, Metadata) override { elements[view.get()] = id; }
  void attachSyntheticParent(const ViewPtr&, const ViewPtr&) override {}
  void detach(const ViewPtr& view) override { elements.erase(view.get()); }
  void logEvent(const VisualElementLog& log, const ViewPtr& view) override {
    const auto& interaction = std::get<VisualElementLog::Interaction>(log.value);
    const char* name = interaction == VisualElementLog::Interaction::tap       ? "tap"
                       : interaction == VisualElementLog::Interaction::toggleOn ? "on"
                                                                                : "off";
    events.push_back(std::to_string(elements.count(view.get()) ? elements.at(view.get()) : 0) + ":" + name);
  }
  void logEvent(const VisualElementLog&, const ViewPtr&, const HUVClientVisualElement&) override {}

  std::map<const platform::ui::View*, int32_t> elements;
  EUKAccountIDRef rootAccount;
  std::vector<std::string> events;
};

}  // namespace first_run_test
