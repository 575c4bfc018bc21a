#pragma once

// The calls' local notifications (least form): a notification centre of our
// own that keeps the authorisation and the delivered notifications, and the
// calls' manager that posts knocking notifications to it and removes them by
// identifier.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/Async/Error.h"
#include "app/Async/Promise.h"
#include "app/Async/Void.h"
#include "app/ServiceRegistry/SRLAPI.h"

enum class CallsLocalNotificationManagerError : long {
  notAuthorized = 0,
};
inline constexpr char kCallsLocalNotificationManagerErrorDomain[] = "CallsLocalNotificationManagerError";
bool IsCallsLocalNotificationNotAuthorized(const Error& error);

struct LocalNotificationRequest {
  std::string identifier;
  std::string title;
  std::string body;
  std::string categoryIdentifier;
};

// Delivers immediately; one delivered notification per identifier (a new
// request with the same identifier replaces it).
class LocalNotificationCenter {
 public:
  bool isAuthorized() const { return authorized_; }
  void setAuthorized(bool authorized) { authorized_ = authorized; }
  Promise<Void> add(LocalNotificationRequest request);
  void removeDeliveredNotifications(const std::vector<std::string>& identifiers);
  const std::vector<LocalNotificationRequest>& delivered() const { return delivered_; }

 private:
  bool authorized_ = false;
  std::vector<LocalNotificationRequest> delivered_;
};

class CallsLocalNotificationManager {
 public:
  virtual ~CallsLocalNotificationManager() = default;
  // Fails with notAuthorized unless notifications are authorised. Type 0 is a
  // knock (category "vosk_knocking").
  virtual Promise<Void> postKnockingNotification(const std::string& title, const std::string& body, int32_t type,
                                                 const std::string& identifier,
                                                 const std::optional<std::string>& callTitle) = 0;
  virtual void removeDeliveredNotifications(const std::string& identifier) = 0;
};

SRL_API_DECLARATION(CallsLocalNotificationManager, "CallsLocalNotificationManager", SRLScopeTypeAccount, false,
                    false);

class CallsLocalNotificationManagerImpl final : public CallsLocalNotificationManager {
 public:
  explicit CallsLocalNotificationManagerImpl(std::shared_ptr<LocalNotificationCenter> center)
      : center_(std::move(center)) {}
  // The title: |title| when not empty, else "Your call: <call title>", else
  // "Your call". The call title is only ever an argument of the pattern.
  Promise<Void> postKnockingNotification(const std::string& title, const std::string& body, int32_t type,
                                         const std::string& identifier,
                                         const std::optional<std::string>& callTitle) override;
  void removeDeliveredNotifications(const std::string& identifier) override;

 private:
  const std::shared_ptr<LocalNotificationCenter> center_;
};
