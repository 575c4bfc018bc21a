#include "orvandakit/Common/Util/Accessibility/AccessibilityUtil.h"

#include <unicode/regex.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <memory>

#include "orvandakit/Common/Util/Accessibility/GraphemeText.h"

namespace {

struct SpeechExpressions {
  std::unique_ptr<icu::RegexPattern> blankedCharacters;
  std::unique_ptr<icu::RegexPattern> digitBeforeDigit;
};

std::unique_ptr<icu::RegexPattern> compile(const char* pattern) {
  UErrorCode status = U_ZERO_ERROR;
  UParseError parseError;
  std::unique_ptr<icu::RegexPattern> compiled(
      icu::RegexPattern::compile(icu::UnicodeString::fromUTF8(pattern), 0, parseError, status));
  return U_SUCCESS(status) ? std::move(compiled) : nullptr;
}

// Built once, on first use, from any thread.
const SpeechExpressions& speechExpressions() {
  static const SpeechExpressions expressions{compile("[^0-9\\*\\+]"), compile("([0-9])(?=[0-9])")};
  return expressions;
}

// Replaces every match; none when the matcher cannot run.
bool replaceAll(const icu::RegexPattern& pattern, icu::UnicodeString& text, const char* replacement) {
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::RegexMatcher> matcher(pattern.matcher(text, status));
  if (U_FAILURE(status) || !matcher) return false;
  icu::UnicodeString result = matcher->replaceAll(icu::UnicodeString::fromUTF8(replacement), status);
  if (U_FAILURE(status)) return false;
  text = result;
  return true;
}

size_t utf16Length(const std::string& utf8) {
  return static_cast<size_t>(icu::UnicodeString::fromUTF8(utf8).length());
}

}  // namespace

std::string AccessibilityUtil::spelledOutCharacters(const std::string& text) {
  std::string out;
  for (const auto& character : GraphemeClusters(text)) {
    if (!out.empty()) out += ' ';
    out += character;
  }
  return out;
}

platform::ui::AttributedString AccessibilityUtil::meetingCodeAccessibilityString(const std::string& text) {
  std::string code = text;
  code.erase(std::remove(code.begin(), code.end(), '-'), code.end());
  platform::ui::MutableAttributedString result(code);
  platform::ui::TextAttributes spellOut;
  spellOut.accessibilitySpeechSpellOut = true;
  const size_t slash = code.rfind('/');
  const size_t start = slash == std::string::npos ? 0 : utf16Length(code.substr(0, slash + 1));
  if (start < result.length()) result.addAttributes(spellOut, {start, result.length() - start});
  return platform::ui::AttributedString(result);
}

std::string AccessibilityUtil::spacedDigitsForSpeech(const std::string& text) {
  const auto& expressions = speechExpressions();
  if (!expressions.blankedCharacters || !expressions.digitBeforeDigit) return text;
  icu::UnicodeString spoken = icu::UnicodeString::fromUTF8(text);
  if (!replaceAll(*expressions.blankedCharacters, spoken, " ") ||
      !replaceAll(*expressions.digitBeforeDigit, spoken, "$0 ")) {
    return text;
  }
  std::string out;
  spoken.toUTF8String(out);
  return out;
}
