#include "qem/Libraries/Localization/QEMCommonLocalizedString.h"

#include <array>
#include <cstddef>

#include "platform/bundle/MainBundle.h"

namespace {

constexpr std::array<const char*, 2> kKeys = {"QEMCommonDismiss", "QEMCommonClose"};

}  // namespace

const char* QEMCommonKey(QEMCommonString position) {
  const auto index = static_cast<size_t>(position);
  return index < kKeys.size() ? kKeys[index] : "";
}

std::string QEMCommonLocalizedString(QEMCommonString position) {
  const std::string key = QEMCommonKey(position);
  if (key.empty()) return {};
  return platform::bundle::localizedString(key, kQEMCommonTableName);
}
