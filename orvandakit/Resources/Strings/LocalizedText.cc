#include "orvandakit/Resources/Strings/LocalizedText.h"

#include <atomic>

#include "platform/bundle/MainBundle.h"

namespace orvandakit {
namespace {

std::atomic<LocalizedTextLookup>& installedLookup() {
  static std::atomic<LocalizedTextLookup> lookup{&bundleLocalizedTextLookup};
  return lookup;
}

}  // namespace

std::string bundleLocalizedTextLookup(std::string_view key, std::string_view table, std::string_view, std::string_view) {
  return platform::bundle::localizedString(key, table);
}

std::string LocalizedText::text() const {
  std::call_once(once_, [this] { resolved_ = installedLookup().load()(key_, table_, english_, comment_); });
  return resolved_;
}

void LocalizedText::setLookupForTesting(LocalizedTextLookup lookup) {
  installedLookup().store(lookup ? lookup : &bundleLocalizedTextLookup);
}

}  // namespace orvandakit
