#include "orvandakit/Common/Util/Accessibility/GraphemeText.h"

#include <unicode/brkiter.h>
#include <unicode/utext.h>

#include <memory>

std::vector<size_t> GraphemeBoundaries(const std::string& text) {
  std::vector<size_t> boundaries{0};
  if (text.empty()) return boundaries;
  UErrorCode status = U_ZERO_ERROR;
  UText* utext = utext_openUTF8(nullptr, text.data(), static_cast<int64_t>(text.size()), &status);
  std::unique_ptr<icu::BreakIterator> it(icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
  if (U_SUCCESS(status) && it) {
    it->setText(utext, status);
    // UTF-8 UText indices are byte offsets.
    for (int32_t b = it->next(); U_SUCCESS(status) && b != icu::BreakIterator::DONE; b = it->next()) {
      boundaries.push_back(static_cast<size_t>(b));
    }
  }
  utext_close(utext);
  if (boundaries.back() != text.size()) {
    // No iterator: fall back to one character per byte.
    boundaries.assign(1, 0);
    for (size_t i = 1; i <= text.size(); ++i) boundaries.push_back(i);
  }
  return boundaries;
}

std::vector<std::string> GraphemeClusters(const std::string& text) {
  const auto b = GraphemeBoundaries(text);
  std::vector<std::string> clusters;
  for (size_t i = 1; i < b.size(); ++i) clusters.push_back(text.substr(b[i - 1], b[i] - b[i - 1]));
  return clusters;
}
