#include "uikit/branding/VQDCColorScheme.h"

#include <cmath>
#include <functional>
#include <unordered_map>

#include "uikit/branding/VQDCColorSchemeDefaults.h"

using platform::ui::Color;

namespace {

const std::unordered_map<std::string_view, size_t>& roleIndexByName() {
  static const auto* const index = [] {
    auto* map = new std::unordered_map<std::string_view, size_t>;
    const auto& keys = VQDCColorScheme::colorValueKeys();
    for (size_t i = 0; i < keys.size(); ++i) map->emplace(keys[i], i);
    return map;
  }();
  return *index;
}

uint32_t rgbaBytes(const Color& resolved) {
  auto byte = [](double v) { return static_cast<uint32_t>(std::lround(v * 255.0)); };
  return (byte(resolved.redComponent()) << 24) | (byte(resolved.greenComponent()) << 16) |
         (byte(resolved.blueComponent()) << 8) | byte(resolved.alphaComponent());
}

// Roles compare by their colours resolved for the current trait collection,
// which is also what the hash combines.
bool sameResolvedColor(const std::optional<Color>& a, const std::optional<Color>& b) {
  if (!a || !b) return !a && !b;
  return a->resolved() == b->resolved();
}

std::string describe(const std::optional<Color>& color) {
  if (!color) return "(null)";
  if (color->isDynamic()) return "<dynamic " + color->hexString() + ">";
  return color->hexString();
}

}  // namespace

VQDCColorScheme::VQDCColorScheme(std::string colorSchemeDefaults) : colorSchemeDefaults_(std::move(colorSchemeDefaults)) {
  std::optional<VQDCColorSchemeDefaultsSet> set = VQDCColorSchemeDefaultsFor(colorSchemeDefaults_);
  if (!set) return;
  for (size_t i = 0; i < kRoleCount; ++i) roles_[i] = set->roles[i];
  elevationOverlayEnabledForDarkMode_ = set->elevationOverlayEnabledForDarkMode;
}

const std::vector<std::string>& VQDCColorScheme::colorValueKeys() {
  static const std::vector<std::string>* const keys = new std::vector<std::string>{
#define VQDC_ROLE_NAME(name, Name, settable) #name,
      VQDC_COLOR_ROLE_LIST(VQDC_ROLE_NAME)
#undef VQDC_ROLE_NAME
  };
  return *keys;
}

std::optional<Color> VQDCColorScheme::colorForKey(std::string_view key) const {
  const auto& index = roleIndexByName();
  auto it = index.find(key);
  if (it == index.end()) return std::nullopt;
  return roles_[it->second];
}

void VQDCColorScheme::copyRolesFrom(const VQDCColorScheme& other) {
  // Every role by name, the read-only branded roles included.
  for (const std::string& key : colorValueKeys()) roles_[roleIndexByName().at(key)] = other.colorForKey(key);
  elevationOverlayEnabledForDarkMode_ = other.elevationOverlayEnabledForDarkMode_;
}

std::shared_ptr<VQDCColorScheme> VQDCColorScheme::colorSchemeWithColorScheme(const VQDCColorScheme& scheme) {
  auto result = std::make_shared<VQDCColorScheme>(VQDCColorSchemeDefaultsZintraKestrine201808);
  result->copyRolesFrom(scheme);
  return result;
}

std::shared_ptr<VQDCColorScheme> VQDCColorScheme::copy() const {
  std::shared_ptr<VQDCColorScheme> result(new VQDCColorScheme());
  result->copyRolesFrom(*this);
  return result;
}

bool VQDCColorScheme::isEqualToColorScheme(const VQDCColorScheme* other) const {
  if (!other) return false;
  if (other == this) return true;
  for (size_t i = 0; i < kRoleCount; ++i) {
    if (!sameResolvedColor(roles_[i], other->roles_[i])) return false;
  }
  return elevationOverlayEnabledForDarkMode_ == other->elevationOverlayEnabledForDarkMode_;
}

size_t VQDCColorScheme::hash() const {
  size_t h = elevationOverlayEnabledForDarkMode_ ? 1 : 0;
  for (size_t i = 0; i < kRoleCount; ++i) {
    // Unset roles add nothing; set ones their resolved RGBA, spread by index
    // so that two swapped roles do not cancel out.
    if (roles_[i]) h ^= std::hash<uint64_t>{}((uint64_t{rgbaBytes(roles_[i]->resolved())} << 8) | i);
  }
  return h;
}

std::string VQDCColorScheme::description() const {
  std::string text = "VQDCColorScheme";
  const auto& keys = colorValueKeys();
  for (size_t i = 0; i < kRoleCount; ++i) text += "\n" + keys[i] + "=" + describe(roles_[i]);
  text += "\nelevationOverlayForDarkMode=";
  text += elevationOverlayEnabledForDarkMode_ ? "1" : "0";
  return text;
}
