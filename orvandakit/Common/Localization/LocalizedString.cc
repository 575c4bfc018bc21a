#include "orvandakit/Common/Localization/LocalizedString.h"

#include <mutex>
#include <utility>

#include "platform/bundle/MainBundle.h"

namespace orvandakit {
namespace {

std::mutex& lookupMutex() {
  static std::mutex mutex;
  return mutex;
}

LocalizedStringLookup& installedLookup() {
  static LocalizedStringLookup lookup;
  return lookup;
}

}  // namespace

std::string localizedString(std::string_view key, std::string_view englishDefault, std::string_view table) {
  LocalizedStringLookup lookup;
  {
    std::lock_guard lock(lookupMutex());
    lookup = installedLookup();
  }
  if (lookup) {
    if (auto translated = lookup(key, table)) return *std::move(translated);
    return std::string(englishDefault);
  }
  // The bundle's table for the user's language, then its English table; a
  // program without the table (a test) reads the caller's English text.
  if (auto text = platform::bundle::MainBundle::main().lookUp(key, table)) return *std::move(text);
  return std::string(englishDefault);
}

std::string formatLocalized(std::string_view format, std::string_view argument) {
  std::string result(format);
  auto at = result.find("%@");
  if (at != std::string::npos) result.replace(at, 2, argument);
  return result;
}

void setLocalizedStringLookup(LocalizedStringLookup lookup) {
  std::lock_guard lock(lookupMutex());
  installedLookup() = std::move(lookup);
}

}  // namespace orvandakit
