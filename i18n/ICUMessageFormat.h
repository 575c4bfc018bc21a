#pragma once

// Fills message patterns ("{0, plural, =1{# vote} other{# votes}}", "{1}
// and {0} more joined", "{name1}") through ICU's message formatter. A
// pattern is parsed once per object; every failure gives the empty text.

#include <unicode/uversion.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "platform/bundle/Locale.h"

U_NAMESPACE_BEGIN
class MessageFormat;
U_NAMESPACE_END

namespace i18n {

// One argument: a count, a number with a fraction, a text or a moment.
using ICUArgument = std::variant<int64_t, double, std::string, std::chrono::system_clock::time_point>;
// Named arguments in the caller's order; the first entry of a name wins.
using ICUNamedArguments = std::vector<std::pair<std::string, ICUArgument>>;

// ICU needs no set-up call; the base only groups the wrappers.
class ICULibraryWrapper {
 public:
  virtual ~ICULibraryWrapper() = default;
};

class ICUMessageFormat : public ICULibraryWrapper {
 public:
  // The current locale, no isolates.
  explicit ICUMessageFormat(std::string_view pattern);
  ICUMessageFormat(std::string_view pattern, const platform::bundle::Locale& locale,
                   bool insertBidirectionalIsolates = false);
  ~ICUMessageFormat() override;
  ICUMessageFormat(const ICUMessageFormat&) = delete;
  ICUMessageFormat& operator=(const ICUMessageFormat&) = delete;

  // False when the pattern did not parse (every call then gives "").
  bool isValid() const { return icuFormat_ != nullptr; }

  // Fills {0}, {1}, … by position. A missing argument stays in braces.
  std::string localizedStringWithArguments(const std::vector<ICUArgument>& arguments) const;
  std::string localizedStringWithNamedArguments(const ICUNamedArguments& namedArguments) const;
  // |selectParameters| decide select choices and are never isolated; a name
  // given in both takes the select value.
  std::string localizedStringWithSelectParameters(const ICUNamedArguments& selectParameters,
                                                  const ICUNamedArguments& namedArguments) const;

  // One-shot forms for the current locale (they parse on every call).
  static std::string localizedStringWithFormat(std::string_view pattern, const std::vector<ICUArgument>& arguments);
  static std::string localizedStringWithFormat(std::string_view pattern, const ICUNamedArguments& namedArguments);

 private:
  std::string pattern_;
  std::unique_ptr<icu::MessageFormat> icuFormat_;
  bool insertBidirectionalIsolates_ = false;
};

}  // namespace i18n
