#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/PubSub/PSObject.h"
#include "orvandakit/Services/KnockingRemoteDevicesManager/KnockingRemoteDevicesManager.h"

class CallsLocalNotificationManager;

// Keeps the list of knocking devices (each id once, in knocking order) and
// tells the user about the first one; admit and deny go to the knocking
// helper, and a device leaves the list only when the helper reports that it
// stopped knocking. Main queue only; the bus, the dialogs and the promise
// continuation hold it weakly.
class KnockingRemoteDevicesManagerImpl final : public KnockingRemoteDevicesManager,
                                               public KnockingDialogDelegate,
                                               public PSObject,
                                               public std::enable_shared_from_this<KnockingRemoteDevicesManagerImpl> {
 public:
  struct Dependencies {
    std::shared_ptr<knocking_deps::KnockingHelper> knockingHelper;
    std::shared_ptr<knocking_deps::Call> call;
    std::shared_ptr<knocking_deps::Screens> screens;
    std::shared_ptr<CallsLocalNotificationManager> localNotifications;
    bool isAppInBackground = false;
  };
  static std::shared_ptr<KnockingRemoteDevicesManagerImpl> create(Dependencies dependencies);

  std::weak_ptr<KnockingRemoteDevicesManagerDelegate> delegate() const override { return delegate_; }
  void setDelegate(std::weak_ptr<KnockingRemoteDevicesManagerDelegate> delegate) override {
    delegate_ = std::move(delegate);
  }
  bool isShowingDialog() const override;
  void showDialogIfNeeded() override;
  void dismissSimplifiedDialog() override;

  void knockingDialogAdmitDevice() override;
  void knockingDialogDenyDevice() override;

  // The application's lifecycle notifications.
  void applicationDidEnterBackground() { isAppInBackground_ = true; }
  void applicationWillEnterForeground();

  std::vector<std::string> knockingDeviceIDs() const;

 private:
  explicit KnockingRemoteDevicesManagerImpl(Dependencies dependencies);
  void subscribe();
  void handleKnockingStarted(const knocking_deps::DeviceRef& device);
  void handleKnockingStopped(const knocking_deps::DeviceRef& device);
  void handleCallLeft();
  void alertForDevice(const knocking_deps::DeviceRef& device, bool withSound);
  void showFullDialog(const knocking_deps::DeviceRef& device, bool withSound);
  void showSimplifiedDialog(bool withSound);
  void sendKnockingLocalNotification(const knocking_deps::DeviceRef& device);
  void answerKnock(bool admit);
  // Unless a delegate answers false.
  bool mayShowFullDialog();
  std::string notificationIdentifier() const;

  const Dependencies deps_;
  std::weak_ptr<KnockingRemoteDevicesManagerDelegate> delegate_;
  knocking_deps::DeviceRef knockingDevice_;
  std::vector<knocking_deps::DeviceRef> knockingDevices_;
  std::weak_ptr<knocking_deps::PresentedScreen> pendingAlertController_;
  std::weak_ptr<knocking_deps::PresentedScreen> simplifiedAlertController_;
  bool isAppInBackground_;
  bool localNotificationSent_ = false;
};
