#include "orvandakit/Common/Resources/AccessibilityIDs/AccessibilityIDs.h"

namespace AccessibilityIDs {
namespace {

#define ORV_ACCESSIBILITY_ID(Namespace, namespaceText, member) {namespaceText, #member, Namespace::member},
#define ORV_ACCESSIBILITY_ID_VALUE(Namespace, namespaceText, member, value) \
  {namespaceText, #member, Namespace::member},
constexpr Entry kEntries[] = {
#include "orvandakit/Common/Resources/AccessibilityIDs/AccessibilityIDList.inc"
};
#undef ORV_ACCESSIBILITY_ID
#undef ORV_ACCESSIBILITY_ID_VALUE

}  // namespace

std::span<const Entry> allEntries() { return kEntries; }

}  // namespace AccessibilityIDs
