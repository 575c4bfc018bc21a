#pragma once

// The identifiers screens put into accessibilityIdentifier so that UI
// automation can find their views. The strings are a contract with the
// automation: a value is its qualified name without "AccessibilityIDs."
// (AccessibilityIDs::GreenRoom::Name::textField is "GreenRoom.Name.textField"),
// except the nine rows of the list that give their value. Data only.

#include <span>
#include <string_view>

#define ORV_ACCESSIBILITY_ID(Namespace, namespaceText, member) \
  namespace AccessibilityIDs::Namespace {                      \
  inline constexpr std::string_view member = namespaceText "." #member;    \
  }
#define ORV_ACCESSIBILITY_ID_VALUE(Namespace, namespaceText, member, value) \
  namespace AccessibilityIDs::Namespace {                                   \
  inline constexpr std::string_view member = value;                        \
  }
#include "orvandakit/Common/Resources/AccessibilityIDs/AccessibilityIDList.inc"
#undef ORV_ACCESSIBILITY_ID
#undef ORV_ACCESSIBILITY_ID_VALUE

namespace AccessibilityIDs {

// One constant of the table, for code that walks all of them (automation
// dumps, checks).
struct Entry {
  std::string_view namespaceName;  // "GreenRoom.Name"
  std::string_view member;         // "textField"
  std::string_view value;
};

// Every constant, in declaration order.
std::span<const Entry> allEntries();

}  // namespace AccessibilityIDs
