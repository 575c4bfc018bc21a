#include "qem/Libraries/UI/QEMHostTabBarLocalizedString.h"

#include <mutex>
#include <optional>

#include "platform/bundle/MainBundle.h"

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
// A table set by QEMSetHostTabBarStringTable; none reads the main bundle.
std::optional<std::map<std::string, std::string>>& overrideTable() {
  static std::optional<std::map<std::string, std::string>> t;
  return t;
}

}  // namespace

std::string QEMHostTabBarLocalizedString(int index) {
  const char* key = keyForIndex(index);
  if (!key) return {};
  {
    std::lock_guard lock(gMutex);
    if (auto& table = overrideTable()) {
      auto it = table->find(key);
      return it == table->end() ? std::string(key) : it->second;
    }
  }
  // The bundle's table for the user's language, then its English table,
  // then the English texts built in (a program without resources).
  if (auto text = platform::bundle::MainBundle::main().lookUp(key, kQEMHostTabBarStringTable)) return *text;
  const auto english = englishTable();
  auto it = english.find(key);
  return it == english.end() ? std::string(key) : it->second;
}

void QEMSetHostTabBarStringTable(std::map<std::string, std::string> newTable) {
  std::lock_guard lock(gMutex);
  overrideTable() = std::move(newTable);
}

void QEMResetHostTabBarStringTable() {
  std::lock_guard lock(gMutex);
  overrideTable().reset();
}
