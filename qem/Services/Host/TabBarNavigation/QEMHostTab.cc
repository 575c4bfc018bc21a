#include "qem/Services/Host/TabBarNavigation/QEMHostTab.h"

namespace {

struct TabInfo {
  const char* logName;
  const char* accessibilityIdentifier;
  const char* image;
  const char* selectedImage;
  int32_t visualElementID;
};

constexpr TabInfo kTabs[] = {
    {"Inbox", "Inbox", "ic_email_24pt", "system_icons_vq_filled/email_24pt", 90594},
    {"Chat", "Chat", "ic_chat_bubble_outline_24pt", "system_icons_vq_filled/chat_bubble_24pt", 90593},
    {"Groups", "Rooms", "ic_quiro_groups_24pt", "system_icons_vq_filled/quiro_groups_24pt", 90595},
    {"Calls", "Vosk", "system_icons_vq/vosk_24pt", "system_icons_vq_filled/vosk_24pt", 90592},
};

const TabInfo* info(int64_t tab) { return tab >= 0 && tab <= QEMHostTabCalls ? &kTabs[tab] : nullptr; }

}  // namespace

std::string QEMHostTabLogName(int64_t tab) {
  if (tab == QEMHostTabNone) return "None";
  auto* i = info(tab);
  return i ? i->logName : "Inbox";
}

std::string QEMHostTabAccessibilityIdentifier(int64_t tab) {
  auto* i = info(tab);
  return i ? i->accessibilityIdentifier : "";
}

std::string QEMHostTabImageName(int64_t tab) {
  auto* i = info(tab);
  return i ? i->image : "";
}

std::string QEMHostTabSelectedImageName(int64_t tab) {
  auto* i = info(tab);
  return i ? i->selectedImage : "";
}

int32_t QEMHostTabVisualElementID(int64_t tab) {
  auto* i = info(tab);
  return i ? i->visualElementID : 0;
}

int64_t QEMHostTabCrashMetadataTab(int64_t tab) { return tab >= 0 && tab <= QEMHostTabCalls ? tab + 1 : 0; }

QEMGuestAppIdentifier QEMGuestAppIdentifierForHostTab(int64_t tab) {
  switch (tab) {
    case QEMHostTabMail:
      return QEMGuestAppIdentifierInbox;
    case QEMHostTabChat:
      return QEMGuestAppIdentifierChat;
    case QEMHostTabGroups:
      return QEMGuestAppIdentifierGroups;
    case QEMHostTabCalls:
      return QEMGuestAppIdentifierCalls;
    default:
      return QEMGuestAppIdentifierUnknown;
  }
}

std::string QEMGuestAppName(int64_t guestAppIdentifier) {
  static const char* const kNames[] = {"qem.inbox", "qem.chat", "qem.groups", "qem.tasks", "qem.calls", "qem.jux"};
  if (guestAppIdentifier < 0 || guestAppIdentifier > 5) return "qem.unknown";
  return kNames[guestAppIdentifier];
}

int64_t QEMAppIdentifierForHostTab(int64_t tab) {
  switch (tab) {
    case QEMHostTabMail:
      return 1;
    case QEMHostTabChat:
    case QEMHostTabGroups:
      return 2;
    case QEMHostTabCalls:
      return 3;
    default:
      return 0;
  }
}
