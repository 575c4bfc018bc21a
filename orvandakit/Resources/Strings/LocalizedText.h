#pragma once

// One text of a string table: looked up at its first read, under its own
// once-flag, and kept for the life of the process. A later change of
// language does not change a text that was already read.

#include <mutex>
#include <string>
#include <string_view>

namespace orvandakit {

// Answers the text of |key| in |table| for the current language (the key
// itself when the table lacks it). The English text and the comment serve
// translators; the table itself holds the English text.
using LocalizedTextLookup = std::string (*)(std::string_view key, std::string_view table, std::string_view english,
                                            std::string_view comment);

// The main bundle's lookup.
std::string bundleLocalizedTextLookup(std::string_view key, std::string_view table, std::string_view english,
                                      std::string_view comment);

class LocalizedText {
 public:
  constexpr LocalizedText(const char* key, const char* table, const char* english, const char* comment)
      : key_(key), table_(table), english_(english), comment_(comment) {}
  LocalizedText(const LocalizedText&) = delete;
  LocalizedText& operator=(const LocalizedText&) = delete;

  // The resolved text; the first read (on any thread) resolves it, the
  // others wait for that read and then copy it.
  std::string text() const;

  std::string_view key() const { return key_; }
  std::string_view english() const { return english_; }

  // Every cell resolved after this call uses |lookup| (nullptr: the bundle).
  // For tests; cells already resolved keep their text.
  static void setLookupForTesting(LocalizedTextLookup lookup);

 private:
  const char* key_;
  const char* table_;
  const char* english_;
  const char* comment_;
  mutable std::once_flag once_;
  mutable std::string resolved_;
};

}  // namespace orvandakit
