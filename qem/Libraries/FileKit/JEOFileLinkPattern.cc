#include <re2/re2.h>

#include "app/Logging/EUKLog.h"
#include "qem/Libraries/FileKit/JEOLogMetadata.h"
#include "qem/Libraries/FileKit/JEOURLPorlaKit.h"

namespace {

// Characters of a file id, and the characters a URL may carry around it.
#define JEO_ID "([A-Za-z0-9_-]+)"
#define JEO_URL_CHARS "[A-Za-z0-9$_.+!*',;:@&=/?-]"

// A link to a stored file on one of the kit's document hosts. Each of the
// six alternatives captures the id in its own group.
constexpr const char* kFileLinkPattern =
    "\\b(?:https?://)?(?:docs|drive|sheets|slides|spreadsheets)\\d?\\.zintra\\.com(?::\\d+)?/\\S*"
    "(?:"
    "/d/" JEO_ID
    "|(?:\\?|&|&amp;)(?:id|docid|key|docID|DocId)=" JEO_ID
    "|/folders/" JEO_ID
    "|/?s/" JEO_ID "(?:/p/\\w+)?/edit"
    "|d/" JEO_ID "/(?:edit|viewer)"
    "|" JEO_URL_CHARS "*#folders/" JEO_ID
    ")"
    JEO_URL_CHARS "*(?:summarizationDetails=[A-Za-z0-9$_.+!*',;:@&=/?()%-]*)?" JEO_URL_CHARS "*(?:#" JEO_URL_CHARS "*)?";

#undef JEO_ID
#undef JEO_URL_CHARS

const RE2& fileLinkRegex() {
  static const RE2* regex = [] {
    RE2::Options options;
    options.set_log_errors(false);
    return new RE2(kFileLinkPattern, options);
  }();
  return *regex;
}

}  // namespace

std::optional<std::string> jeo_extractFirstPorlaResourceID(const platform::app::URL& url) {
  const std::string& text = url.absoluteString;
  if (text.empty()) return std::nullopt;
  if (text.size() > kJEOMaxFileLinkLength) {
    EUK_LOG_WITH_METADATA(EUKLogLevelError, JEOLogMetadata(),
                          "Link of %zu characters is longer than %zu; not searched for a file id", text.size(),
                          kJEOMaxFileLinkLength);
    return std::nullopt;
  }
  const RE2& regex = fileLinkRegex();
  if (!regex.ok()) {
    EUK_LOG_WITH_METADATA(EUKLogLevelError, JEOLogMetadata(), "File-link pattern does not compile: %@",
                          regex.error());
    return std::nullopt;
  }
  const int groupCount = regex.NumberOfCapturingGroups();
  std::vector<re2::StringPiece> groups(static_cast<size_t>(groupCount) + 1);
  const re2::StringPiece input(text);
  size_t position = 0;
  while (position <= input.size() &&
         regex.Match(input, position, input.size(), RE2::UNANCHORED, groups.data(), groupCount + 1)) {
    for (int i = 1; i <= groupCount; ++i) {
      if (groups[static_cast<size_t>(i)].data() != nullptr) return std::string(groups[static_cast<size_t>(i)]);
    }
    size_t matchEnd = static_cast<size_t>(groups[0].data() - input.data()) + groups[0].size();
    position = matchEnd > position ? matchEnd : position + 1;
  }
  return std::nullopt;
}
