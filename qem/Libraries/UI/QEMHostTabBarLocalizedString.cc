#include "qem/Libraries/UI/QEMHostTabBarLocalizedString.h"

#include <mutex>

namespace {

const char* keyForIndex(int index) {
  switch (index) {
    case QEMHostTabBarStringUnreadItems:
      return "QEMHostTabBarNavigationServiceUnreadItems";
    case QEMHostTabBarStringCappedBadgeCount:
      return "QEMHostTabBarNavigationServiceCappedBadgeCount";
    default:
      return nullptr;
  }
}

std::map<std::string, std::string> englishTable() {
  return {
      {"QEMHostTabBarNavigationServiceUnreadItems", "{0, plural, one {# unread item} other {# unread items}}"},
      {"QEMHostTabBarNavigationServiceCappedBadgeCount", "%@+"},
  };
}

std::mutex gMutex;
std::map<std::string, std::string>& table() {
  static std::map<std::string, std::string> t = englishTable();
  return t;
}

}  // namespace

std::string QEMHostTabBarLocalizedString(int index) {
  const char* key = keyForIndex(index);
  if (!key) return {};
  std::lock_guard lock(gMutex);
  auto it = table().find(key);
  return it == table().end() ? std::string(key) : it->second;
}

void QEMSetHostTabBarStringTable(std::map<std::string, std::string> newTable) {
  std::lock_guard lock(gMutex);
  table() = std::move(newTable);
}

void QEMResetHostTabBarStringTable() { QEMSetHostTabBarStringTable(englishTable()); }
