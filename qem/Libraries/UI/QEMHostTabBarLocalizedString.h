#pragma once

#include <map>
#include <string>

// Keys of the tab bar's strings, in the string table
// "QEMHostTabBarNavigationService".
inline constexpr char kQEMHostTabBarStringTable[] = "QEMHostTabBarNavigationService";
enum QEMHostTabBarStringIndex : int {
  // An ICU plural message taking the unread count.
  QEMHostTabBarStringUnreadItems = 0,
  // A format taking one string, the capped count.
  QEMHostTabBarStringCappedBadgeCount = 1,
};

// The localized string of |index|; the key itself when the table lacks it,
// the empty string for an unknown index.
std::string QEMHostTabBarLocalizedString(int index);

// Replaces the table (key -> text) the lookup reads, for tests; the reset
// returns to the main bundle's table (English texts built in as last resort).
void QEMSetHostTabBarStringTable(std::map<std::string, std::string> table);
void QEMResetHostTabBarStringTable();
