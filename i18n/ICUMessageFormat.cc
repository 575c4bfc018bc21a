#include "i18n/ICUMessageFormat.h"

#include <unicode/fmtable.h>
#include <unicode/msgfmt.h>

#include <functional>
#include <mutex>
#include <unordered_set>

#include "app/Logging/EUKLog.h"
#include "i18n/ICUConversions.h"

namespace i18n {
namespace {

constexpr char kFirstStrongIsolate[] = "\u2068";
constexpr char kPopDirectionalIsolate[] = "\u2069";

// One line per pattern and failure: a screen that formats every second must
// not flood the log. Only the pattern (table text) and ICU's error name are
// logged, never the arguments, which may name people.
void logFailureOnce(std::string_view what, const std::string& pattern, UErrorCode status) {
  static auto* mutex = new std::mutex;
  static auto* seen = new std::unordered_set<std::string>;
  {
    std::lock_guard lock(*mutex);
    if (!seen->insert(std::string(what) + '\n' + pattern).second) return;
  }
  EUK_LOG_ERROR("ICU message %@ failed (%@) for pattern: %@", std::string(what), std::string(u_errorName(status)),
                pattern);
}

icu::Formattable toFormattable(const ICUArgument& argument, bool isolate) {
  return std::visit(
      [isolate](const auto& value) -> icu::Formattable {
        using T = std::decay_t<decltype(value)>;
        if constexpr (std::is_same_v<T, int64_t>) {
          return icu::Formattable(static_cast<int64_t>(value));
        } else if constexpr (std::is_same_v<T, double>) {
          return icu::Formattable(value);
        } else if constexpr (std::is_same_v<T, std::string>) {
          if (!isolate) return icu::Formattable(icu_unicodeString(value));
          return icu::Formattable(icu_unicodeString(kFirstStrongIsolate + value + kPopDirectionalIsolate));
        } else {
          const double millis = std::chrono::duration<double, std::milli>(value.time_since_epoch()).count();
          return icu::Formattable(static_cast<UDate>(millis), icu::Formattable::kIsDate);
        }
      },
      argument);
}

}  // namespace

ICUMessageFormat::ICUMessageFormat(std::string_view pattern)
    : ICUMessageFormat(pattern, platform::bundle::Locale::current(), false) {}

ICUMessageFormat::ICUMessageFormat(std::string_view pattern, const platform::bundle::Locale& locale,
                                   bool insertBidirectionalIsolates)
    : pattern_(pattern), insertBidirectionalIsolates_(insertBidirectionalIsolates) {
  UErrorCode status = U_ZERO_ERROR;
  auto format = std::make_unique<icu::MessageFormat>(icu_unicodeString(pattern), icu_asICULocale(locale), status);
  // A warning (below zero) keeps the format; only failures drop it.
  if (U_FAILURE(status)) {
    logFailureOnce("parse", pattern_, status);
    return;
  }
  icuFormat_ = std::move(format);
}

ICUMessageFormat::~ICUMessageFormat() = default;

std::string ICUMessageFormat::localizedStringWithArguments(const std::vector<ICUArgument>& arguments) const {
  if (!icuFormat_) return {};
  std::vector<icu::Formattable> values;
  values.reserve(arguments.size());
  for (const auto& argument : arguments) values.push_back(toFormattable(argument, insertBidirectionalIsolates_));
  icu::UnicodeString result;
  icu::FieldPosition ignore(icu::FieldPosition::DONT_CARE);
  UErrorCode status = U_ZERO_ERROR;
  icuFormat_->format(values.data(), static_cast<int32_t>(values.size()), result, ignore, status);
  if (U_FAILURE(status)) {
    logFailureOnce("format", pattern_, status);
    return {};
  }
  return icu_stringWithUnicodeString(result);
}

std::string ICUMessageFormat::localizedStringWithNamedArguments(const ICUNamedArguments& namedArguments) const {
  return localizedStringWithSelectParameters({}, namedArguments);
}

std::string ICUMessageFormat::localizedStringWithSelectParameters(const ICUNamedArguments& selectParameters,
                                                                  const ICUNamedArguments& namedArguments) const {
  if (!icuFormat_) return {};
  std::vector<icu::UnicodeString> names;
  std::vector<icu::Formattable> values;
  names.reserve(selectParameters.size() + namedArguments.size());
  values.reserve(names.capacity());
  for (const auto& [name, value] : selectParameters) {
    names.push_back(icu_unicodeString(name));
    values.push_back(toFormattable(value, false));
  }
  for (const auto& [name, value] : namedArguments) {
    names.push_back(icu_unicodeString(name));
    values.push_back(toFormattable(value, insertBidirectionalIsolates_));
  }
  icu::UnicodeString result;
  UErrorCode status = U_ZERO_ERROR;
  icuFormat_->format(names.data(), values.data(), static_cast<int32_t>(values.size()), result, status);
  if (U_FAILURE(status)) {
    logFailureOnce("format", pattern_, status);
    return {};
  }
  return icu_stringWithUnicodeString(result);
}

std::string ICUMessageFormat::localizedStringWithFormat(std::string_view pattern,
                                                        const std::vector<ICUArgument>& arguments) {
  return ICUMessageFormat(pattern).localizedStringWithArguments(arguments);
}

std::string ICUMessageFormat::localizedStringWithFormat(std::string_view pattern,
                                                        const ICUNamedArguments& namedArguments) {
  return ICUMessageFormat(pattern).localizedStringWithNamedArguments(namedArguments);
}

}  // namespace i18n
