#include "orvandakit/Services/AudioVideo/AVPrivilegeEvents.h"

#include <mutex>

namespace {

using PrivilegeEventPtr = AVPrivilegeChangeNotificationReceivedEvent::PrivilegeEventPtr;

// One replaceable process-wide event, made on first read.
class StaticEventSlot {
 public:
  PrivilegeEventPtr get() {
    std::lock_guard guard(mutex_);
    if (!event_) event_ = std::make_shared<AVPrivilegeChangeNotificationReceivedEvent::PrivilegeEvent>();
    return event_;
  }
  void set(PrivilegeEventPtr event) {
    std::lock_guard guard(mutex_);
    event_ = std::move(event);
  }

 private:
  std::mutex mutex_;
  PrivilegeEventPtr event_;
};

StaticEventSlot& audioNotificationSlot() {
  static StaticEventSlot slot;
  return slot;
}
StaticEventSlot& videoNotificationSlot() {
  static StaticEventSlot slot;
  return slot;
}
StaticEventSlot& audioToggleSlot() {
  static StaticEventSlot slot;
  return slot;
}
StaticEventSlot& videoToggleSlot() {
  static StaticEventSlot slot;
  return slot;
}

}  // namespace

PrivilegeEventPtr AVPrivilegeChangeNotificationReceivedEvent::audioPrivilegeNotificationReceived() {
  return audioNotificationSlot().get();
}
void AVPrivilegeChangeNotificationReceivedEvent::setAudioPrivilegeNotificationReceived(PrivilegeEventPtr event) {
  audioNotificationSlot().set(std::move(event));
}
PrivilegeEventPtr AVPrivilegeChangeNotificationReceivedEvent::videoPrivilegeNotificationReceived() {
  return videoNotificationSlot().get();
}
void AVPrivilegeChangeNotificationReceivedEvent::setVideoPrivilegeNotificationReceived(PrivilegeEventPtr event) {
  videoNotificationSlot().set(std::move(event));
}
PrivilegeEventPtr AVPrivilegeChangeNotificationReceivedEvent::audioToggledWithoutPrivilege() {
  return audioToggleSlot().get();
}
void AVPrivilegeChangeNotificationReceivedEvent::setAudioToggledWithoutPrivilege(PrivilegeEventPtr event) {
  audioToggleSlot().set(std::move(event));
}
PrivilegeEventPtr AVPrivilegeChangeNotificationReceivedEvent::videoToggledWithoutPrivilege() {
  return videoToggleSlot().get();
}
void AVPrivilegeChangeNotificationReceivedEvent::setVideoToggledWithoutPrivilege(PrivilegeEventPtr event) {
  videoToggleSlot().set(std::move(event));
}
