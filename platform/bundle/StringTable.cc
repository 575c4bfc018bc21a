#include "platform/bundle/StringTable.h"

#include <json/json.h>
#include <unicode/messagepattern.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <exception>
#include <memory>
#include <set>
#include <utility>

#include "app/Logging/EUKLog.h"
#include "platform/bundle/PrintfPlaceholders.h"
#include "platform/storage/AtomicFile.h"

namespace platform::bundle {
namespace {

// Placeholders as (position, kind) pairs, the sequential ones numbered in
// order, sorted, so a translation may reorder "%@ %@" as "%2$@ %1$@".
std::vector<std::pair<int, char>> printfSignature(std::string_view text) {
  std::vector<std::pair<int, char>> signature;
  int next = 0;
  for (const auto& p : scanPrintfPlaceholders(text)) {
    if (p.kind == '%') continue;
    signature.emplace_back(p.position ? p.position : ++next, p.kind);
  }
  std::sort(signature.begin(), signature.end());
  return signature;
}

// The argument names and numbers a message pattern uses; nullopt when it
// does not parse.
std::optional<std::set<std::string>> patternArguments(std::string_view text) {
  UErrorCode status = U_ZERO_ERROR;
  UParseError parseError;
  icu::MessagePattern pattern(icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size()))),
                              &parseError, status);
  if (U_FAILURE(status)) return std::nullopt;
  std::set<std::string> names;
  for (int32_t i = 0; i < pattern.countParts(); ++i) {
    const auto& part = pattern.getPart(i);
    const auto type = part.getType();
    if (type == UMSGPAT_PART_TYPE_ARG_NAME || type == UMSGPAT_PART_TYPE_ARG_NUMBER) {
      std::string name;
      pattern.getSubstring(part).toUTF8String(name);
      names.insert(std::move(name));
    }
  }
  return names;
}

bool isMessagePattern(std::string_view text) { return text.find('{') != std::string_view::npos; }

}  // namespace

std::optional<StringTable> loadStringTable(const std::filesystem::path& file, std::string_view tableName) {
  std::error_code ec;
  if (!std::filesystem::exists(file, ec)) return std::nullopt;
  std::string bytes;
  if (!std::filesystem::is_regular_file(file, ec) ||
      platform::storage::readFile(file, bytes, kMaximumStringTableBytes)) {
    EUK_LOG_ERROR("String table %@ is unreadable or too large.", std::string(tableName));
    return std::nullopt;
  }
  Json::Value root;
  Json::CharReaderBuilder builder;
  builder["collectComments"] = false;
  builder["rejectDupKeys"] = true;
  builder["failIfExtra"] = true;
  std::string errors;
  std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
  bool parsed = false;
  try {
    parsed = reader->parse(bytes.data(), bytes.data() + bytes.size(), &root, &errors);
  } catch (const std::exception&) {
    // The reader throws when nesting passes its stack limit.
  }
  if (!parsed || !root.isObject()) {
    EUK_LOG_ERROR("String table %@ is malformed or has a duplicate key.", std::string(tableName));
    return std::nullopt;
  }
  StringTable table;
  for (auto it = root.begin(); it != root.end(); ++it) {
    if (!it->isString()) {
      EUK_LOG_ERROR("String table %@ has a value that is not a string.", std::string(tableName));
      return std::nullopt;
    }
    table.emplace(it.name(), it->asString());
  }
  return table;
}

bool translationFitsEnglish(std::string_view english, std::string_view translation) {
  if (printfSignature(english) != printfSignature(translation)) return false;
  if (!isMessagePattern(english)) return true;
  const auto englishArguments = patternArguments(english);
  const auto translatedArguments = patternArguments(translation);
  return translatedArguments && englishArguments == translatedArguments;
}

std::vector<std::string> dropMisfitTranslations(StringTable& translated, const StringTable& english) {
  std::vector<std::string> dropped;
  for (auto it = translated.begin(); it != translated.end();) {
    const auto source = english.find(it->first);
    if (source != english.end() && !translationFitsEnglish(source->second, it->second)) {
      dropped.push_back(it->first);
      it = translated.erase(it);
    } else {
      ++it;
    }
  }
  return dropped;
}

}  // namespace platform::bundle
