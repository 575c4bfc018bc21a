#include "orvandakit/UI/Trampoline/TrampolineStoreLink.h"

#include <memory>
#include <mutex>
#include <vector>

#include "orvandakit/Common/Log/OrvandaLog.h"

namespace {

std::mutex& storeLinkMutex() {
  static std::mutex mutex;
  return mutex;
}

std::string& storeLinkSetting() {
  static std::string setting(kDefaultTrampolineStoreLink);
  return setting;
}

struct ConvertedStoreLink {
  std::once_flag once;
  std::optional<std::string> link;
};

std::unique_ptr<ConvertedStoreLink>& convertedStoreLink() {
  static std::unique_ptr<ConvertedStoreLink> converted = std::make_unique<ConvertedStoreLink>();
  return converted;
}

}  // namespace

std::string TrampolineStoreLinkSetting() {
  std::lock_guard lock(storeLinkMutex());
  return storeLinkSetting();
}

void SetTrampolineStoreLinkSetting(std::string link) {
  std::lock_guard lock(storeLinkMutex());
  storeLinkSetting() = std::move(link);
}

std::optional<std::string> TrampolineStoreLinkFromText(std::string_view link) {
  constexpr std::string_view kScheme = "https://";
  if (link.size() <= kScheme.size()) return std::nullopt;
  for (size_t i = 0; i < kScheme.size(); ++i) {
    char c = link[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != kScheme[i]) return std::nullopt;
  }
  for (unsigned char c : link) {
    if (c <= 0x20 || c == 0x7F || c == '\\') return std::nullopt;
  }
  // The host: up to the first "/", "?" or "#", without user information
  // that could make the link read as another host.
  const std::string_view rest = link.substr(kScheme.size());
  const std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
  if (authority.empty() || authority.find('@') != std::string_view::npos || authority.front() == ':') {
    return std::nullopt;
  }
  return std::string(link);
}

const std::optional<std::string>& TrampolineStoreLink() {
  ConvertedStoreLink* converted;
  {
    std::lock_guard lock(storeLinkMutex());
    converted = convertedStoreLink().get();
  }
  std::call_once(converted->once, [converted] {
    converted->link = TrampolineStoreLinkFromText(TrampolineStoreLinkSetting());
    if (!converted->link) {
      orvandakit::Log::error("Trampoline: The store link setting is not an absolute https link; Get it now stays inactive.");
    }
  });
  return converted->link;
}

void TrampolineStoreLinkResetForTesting() {
  std::lock_guard lock(storeLinkMutex());
  // The old value stays alive: callers may still hold a reference to it.
  static std::vector<std::unique_ptr<ConvertedStoreLink>> retired;
  retired.push_back(std::move(convertedStoreLink()));
  convertedStoreLink() = std::make_unique<ConvertedStoreLink>();
}
