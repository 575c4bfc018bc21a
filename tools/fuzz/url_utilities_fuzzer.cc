// The URL helpers on links from outside data. Input: URL, parameter name and
// value, one per line.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "accounts/core/URL/OIVURLUtilities.h"
#include "platform/network/HttpMessage.h"

namespace {

std::string_view nextLine(std::string_view& rest) {
  const auto end = rest.find('\n');
  std::string_view line = rest.substr(0, end);
  rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
  return line;
}

bool startsWithFileScheme(std::string_view url) {
  if (url.size() < 5) return false;
  std::string scheme(url.substr(0, 5));
  for (char& c : scheme) c = static_cast<char>(c | 0x20);
  return scheme == "file:";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view rest(reinterpret_cast<const char*>(data), size);
  const std::string_view url = nextLine(rest);
  const std::string_view name = nextLine(rest);
  const std::string value(nextLine(rest));

  OIVURLWithString(url);
  if (auto fixed = OIVFixedSchemeURLWithString(url); fixed && startsWithFileScheme(*fixed)) std::abort();
  OIVFixedSchemeURLWithString(url, OIVURLInputOrigin::Internal);
  OIVURLMayOpenFromOutsideData(url);
  OIVURLGetParameterDictionary(url);
  OIVURLPercentEncodeQuery(url);
  OIVTelUrlWithNumber(url);
  platform::network::Url::parse(url);

  // A plain name and value read back from the query they were put in.
  auto added = OIVURLWithOriginalURLByAddingOrReplacingQueryParam(url, name, value);
  if (added && !name.empty() && name.find_first_of("&=#") == std::string_view::npos &&
      value.find_first_of("&#") == std::string::npos) {
    auto parameters = OIVURLGetParameterDictionary(*added);
    if (!parameters || parameters->count(std::string(name)) == 0) std::abort();
    for (const auto& read : parameters->at(std::string(name))) {
      if (read != value) std::abort();
    }
  }
  return 0;
}
