#include "app/Logging/Host/DXPMobileApplicationManagementStrings.h"

#include <array>

#include "platform/bundle/MainBundle.h"

namespace {

constexpr std::array<const char*, 19> kKeys = {
    "pasteboard_restricted_message_2",
    "sharing_restricted_message",
    "settings_integration_cell_title",
    "settings_paste_protection_descriptor",
    "settings_sharing_protection_descriptor",
    "settings_air_drop_disallowed_descriptor",
    "settings_print_disallowed_descriptor",
    "settings_save_to_files_disallowed_descriptor",
    "settings_save_images_disallowed_descriptor",
    "settings_save_videos_disallowed_descriptor",
    "settings_assign_to_contacts_disallowed_descriptor",
    "settings_protection_enabled",
    "settings_protection_disabled",
    "settings_policy_last_update_descriptor",
    "settings_no_policies",
    "settings_policy_version_descriptor",
    "save_to_files_disallowed_title_updated",
    "save_to_files_disallowed_message_updated",
    "save_to_files_disallowed_action_title",
};

}  // namespace

std::string DXPTableStringBundle::localizedString(const std::string& key, const std::string& table) const {
  auto t = tables_.find(table);
  if (t == tables_.end()) return key;
  auto k = t->second.find(key);
  return k == t->second.end() ? key : k->second;
}

namespace {

// The program's resource bundle: the table of the user's language, then the
// English one; without resources a key reads as itself.
class DXPMainStringBundle : public DXPStringBundle {
 public:
  std::string localizedString(const std::string& key, const std::string& table) const override {
    return platform::bundle::localizedString(key, table);
  }
};

}  // namespace

std::shared_ptr<const DXPStringBundle> DXPLibraryStringBundle() {
  static const auto* bundle = new std::shared_ptr<const DXPStringBundle>(std::make_shared<DXPMainStringBundle>());
  return *bundle;
}

std::string DXPMobileApplicationManagementStringKeyForID(int64_t id) {
  if (id < 0 || id >= static_cast<int64_t>(kKeys.size())) return "";
  return kKeys[static_cast<size_t>(id)];
}

std::string DXPMobileApplicationManagementString(const DXPStringBundle* bundle, int64_t id) {
  const std::string key = DXPMobileApplicationManagementStringKeyForID(id);
  if (key.empty()) return "";
  if (!bundle) return DXPLibraryStringBundle()->localizedString(key, kDXPMobileApplicationManagementTable);
  return bundle->localizedString(key, kDXPMobileApplicationManagementTable);
}

std::string DXPMobileApplicationManagementString(int64_t id) { return DXPMobileApplicationManagementString(nullptr, id); }

std::string DXPMobileApplicationManagementStringWithFormatArguments(const DXPStringBundle* bundle, int64_t id,
                                                                    std::span<const EUKLogArgument> arguments) {
  const std::string format = DXPMobileApplicationManagementString(bundle, id);
  return EUKFormatLogString(format, arguments.data(), arguments.size());
}
