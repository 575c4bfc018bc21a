#include "orvandakit/Resources/Strings/generator/StringsGenerator.h"

#include <json/json.h>
#include <unicode/msgfmt.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <exception>
#include <map>
#include <memory>
#include <set>
#include <sstream>

#include "platform/bundle/PrintfPlaceholders.h"

namespace orvandakit::strings_generator {
namespace {

struct Entry {
  std::string ns;  // "CallDetails.Info"; "" for the root
  std::string key;
  std::string english;
  std::string comment;
  std::string name;  // the accessor's C++ name
};

struct Constant {
  std::string ns;
  std::string name;
  std::string value;
};

// Namespaces whose keys do not start with their path (historic names kept
// so existing translations stay valid).
const std::map<std::string, std::vector<std::string>>& keyPrefixExceptions() {
  static const auto* table = new std::map<std::string, std::vector<std::string>>{
      {"BlockRejoin", {"AbuseReporting_blockRejoin"}},
      {"AbuseReporting.InputTypeA11yHint", {"AbuseReporting_"}},
      {"AbuseReporting.AbuseTypes", {"AbuseReporting_"}},
      {"Calendar", {"Calendar_", "CallTab_Calendar_errorLoadingEvents"}},
      {"CallTab.Suggestions", {"Suggestions_"}},
      {"CallTab.EmptyStateCarousel", {"EmptyStateCarousel_"}},
      {"NewCall.MeetingCode.SearchFieldPlaceholder", {"NewCall_MeetingCode_SearchField_"}},
      {"GreenRoom.ManagePronouns", {"GreenRoom_managePronouns_"}},
      {"GreenRoom.Name", {"GreenRoom_name_"}},
      {"Calling.LonelyMeetingInfo", {"Calling_LonelyMeeting_"}},
      {"Calling.LonelyMeetingInfo.ShareThisInfo", {"Calling_LonelyMeeting_ShareThisInfo_"}},
      {"Calling.LonelyMeetingInfo.EndLonely", {"Calling_LonelyMeeting_EndLonely_"}},
      {"Questions", {"Calling_questions_", "Calling_questionsSettingsMovedTooltip"}},
      {"Questions.Sort", {"Calling_questions_sort_"}},
      {"Questions.Filter", {"Calling_questions_filter_"}},
      {"Questions.Delete", {"Calling_questions_delete_"}},
      {"Questions.EmptyState", {"Calling_questions_emptyState_"}},
      {"PremeetingNotifications", {"PremeetingNotificatons_"}},
  };
  return *table;
}

bool isCppKeyword(const std::string& name) {
  static const std::set<std::string> keywords = {
      "alignas", "alignof", "and", "and_eq", "asm", "auto", "bitand", "bitor", "bool", "break", "case", "catch",
      "char", "char8_t", "char16_t", "char32_t", "class", "compl", "concept", "const", "consteval", "constexpr",
      "constinit", "const_cast", "continue", "co_await", "co_return", "co_yield", "decltype", "default", "delete",
      "do", "double", "dynamic_cast", "else", "enum", "explicit", "export", "extern", "false", "float", "for",
      "friend", "goto", "if", "inline", "int", "long", "mutable", "namespace", "new", "noexcept", "not", "not_eq",
      "nullptr", "operator", "or", "or_eq", "private", "protected", "public", "register", "reinterpret_cast",
      "requires", "return", "short", "signed", "sizeof", "static", "static_assert", "static_cast", "struct",
      "switch", "template", "this", "thread_local", "throw", "true", "try", "typedef", "typeid", "typename",
      "union", "unsigned", "using", "virtual", "void", "volatile", "wchar_t", "while", "xor", "xor_eq"};
  return keywords.count(name) > 0;
}

bool isIdentifier(const std::string& text) {
  if (text.empty() || (text[0] >= '0' && text[0] <= '9')) return false;
  return std::all_of(text.begin(), text.end(), [](char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
  });
}

std::vector<std::string> split(const std::string& path) {
  std::vector<std::string> parts;
  if (path.empty()) return parts;
  std::string part;
  std::istringstream in(path);
  while (std::getline(in, part, '.')) parts.push_back(part);
  return parts;
}

std::vector<std::string> allowedPrefixes(const std::string& ns) {
  if (auto it = keyPrefixExceptions().find(ns); it != keyPrefixExceptions().end()) return it->second;
  if (ns.empty()) return {""};
  std::string prefix = ns;
  std::replace(prefix.begin(), prefix.end(), '.', '_');
  return {prefix + "_"};
}

std::string cppLiteral(const std::string& text) {
  std::string out = "\"";
  for (unsigned char c : text) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\t': out += "\\t"; break;
      case '?': out += "\\?"; break;
      default:
        if (c < 0x20 || c == 0x7f) {
          char buffer[8];
          std::snprintf(buffer, sizeof buffer, "\\%03o", c);
          out += buffer;
        } else {
          out.push_back(static_cast<char>(c));
        }
    }
  }
  return out + "\"";
}

// Checks one text's placeholders; returns an error or "".
std::string checkPlaceholders(const Entry& e) {
  bool hasPrintf = false;
  for (const auto& p : platform::bundle::scanPrintfPlaceholders(e.english)) {
    if (p.kind == '%') continue;
    const bool allowed = (p.kind == '@') || (p.kind == 'd' && p.position > 0) || (p.kind == 'f' && p.position == 0);
    if (!allowed) {
      return e.key + ": placeholder \"" + e.english.substr(p.offset, std::max<size_t>(p.length, 2)) +
             "\" is not one of %@ %n$@ %n$d %.0f";
    }
    hasPrintf = true;
  }
  if (e.english.find('{') == std::string::npos) return "";
  if (hasPrintf) return e.key + ": mixes printf placeholders and a message pattern";
  UErrorCode status = U_ZERO_ERROR;
  icu::MessageFormat format(icu::UnicodeString::fromUTF8(e.english), icu::Locale::getEnglish(), status);
  if (U_FAILURE(status)) return e.key + ": message pattern does not parse (" + u_errorName(status) + ")";
  return "";
}

bool readString(const Json::Value& object, const char* field, std::string& out) {
  const Json::Value& value = object[field];
  if (!value.isString()) return false;
  out = value.asString();
  return true;
}

// One C++ namespace block per table namespace, nested as the paths say.
struct NamespaceNode {
  std::vector<const Entry*> entries;
  std::vector<const Constant*> constants;
  std::map<std::string, NamespaceNode> children;
  std::vector<std::string> childOrder;
  NamespaceNode& child(const std::string& name) {
    if (!children.count(name)) childOrder.push_back(name);
    return children[name];
  }
};

void writeHeaderNode(std::ostringstream& out, const NamespaceNode& node, const std::string& indent) {
  for (const auto* c : node.constants) {
    out << indent << "// Never looked up: the same in every language.\n"
        << indent << "inline constexpr std::string_view " << c->name << " = " << cppLiteral(c->value) << ";\n";
  }
  for (const auto* e : node.entries) out << indent << "std::string " << e->name << "();\n";
  for (const auto& name : node.childOrder) {
    out << indent << "namespace " << name << " {\n";
    writeHeaderNode(out, node.children.at(name), indent + "  ");
    out << indent << "}  // namespace " << name << "\n";
  }
}

std::string qualifiedName(const Entry& e) {
  std::string name = "Strings::";
  for (const auto& part : split(e.ns)) name += part + "::";
  return name + e.name;
}

}  // namespace

GeneratorResult generateStrings(const std::string& dataFileContents, const GeneratorOptions& options) {
  GeneratorResult result;
  auto& errors = result.errors;
  Json::Value root;
  Json::CharReaderBuilder builder;
  builder["rejectDupKeys"] = true;
  builder["failIfExtra"] = true;
  std::string parseErrors;
  std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
  bool parsed = false;
  try {
    parsed = reader->parse(dataFileContents.data(), dataFileContents.data() + dataFileContents.size(), &root,
                           &parseErrors);
  } catch (const std::exception& e) {
    parseErrors = e.what();
  }
  if (!parsed || !root.isObject()) {
    errors.push_back("data file is not a JSON object: " + parseErrors);
    return result;
  }
  std::string table;
  if (!readString(root, "table", table) || !isIdentifier(table)) errors.push_back("\"table\" must name the table");
  if (!root["entries"].isArray()) {
    errors.push_back("\"entries\" must be an array");
    return result;
  }

  std::vector<Entry> entries;
  std::set<std::string> namespaces{""};
  auto addNamespace = [&namespaces](const std::string& ns) {
    std::string path;
    for (const auto& part : split(ns)) {
      path += (path.empty() ? "" : ".") + part;
      namespaces.insert(path);
    }
  };
  std::set<std::string> keys;
  std::set<std::string> qualifiedNames;
  for (const auto& item : root["entries"]) {
    Entry e;
    if (!item.isObject() || !readString(item, "namespace", e.ns) || !readString(item, "key", e.key) ||
        !readString(item, "english", e.english) || !readString(item, "comment", e.comment)) {
      errors.push_back("an entry lacks a string namespace, key, english or comment");
      continue;
    }
    const auto parts = split(e.ns);
    if (!std::all_of(parts.begin(), parts.end(), isIdentifier) || (!e.ns.empty() && parts.empty())) {
      errors.push_back(e.key + ": namespace \"" + e.ns + "\" is not a path of names");
      continue;
    }
    if (!keys.insert(e.key).second) errors.push_back(e.key + ": duplicate key");
    if (!isIdentifier(e.key)) {
      errors.push_back(e.key + ": key is not an ASCII identifier");
      continue;
    }
    const auto prefixes = allowedPrefixes(e.ns);
    size_t prefixLength = 0;
    bool prefixed = false;
    for (const auto& prefix : prefixes) {
      if (!e.key.starts_with(prefix) || (e.ns.empty() && e.key.find('_') != std::string::npos)) continue;
      prefixed = true;
      prefixLength = std::max(prefixLength, prefix.size());
    }
    if (!prefixed) errors.push_back(e.key + ": key is not made from its namespace path " + e.ns);
    // Named after the key's last part; a key with levels below its
    // namespace ("…_ShareInfo_inviteByEmail_subject") keeps them, or it would
    // take the name of a sibling ("…_ShareInfo_subject").
    const std::string rest = e.key.substr(prefixLength);
    if (rest.find('_') != std::string::npos) {
      e.name = rest;
    } else {
      e.name = e.key.substr(e.key.rfind('_') == std::string::npos ? 0 : e.key.rfind('_') + 1);
    }
    if (e.name.empty() || !isIdentifier(e.name)) {
      errors.push_back(e.key + ": key gives no accessor name");
      continue;
    }
    if (isCppKeyword(e.name)) e.name += '_';
    if (!qualifiedNames.insert(qualifiedName(e)).second) errors.push_back(e.key + ": accessor name is taken");
    if (auto error = checkPlaceholders(e); !error.empty()) errors.push_back(error);
    addNamespace(e.ns);
    entries.push_back(std::move(e));
  }
  std::vector<Constant> constants;
  for (const auto& item : root["constants"]) {
    Constant c;
    if (!item.isObject() || !readString(item, "namespace", c.ns) || !readString(item, "name", c.name) ||
        !readString(item, "value", c.value) || !isIdentifier(c.name)) {
      errors.push_back("a constant lacks a string namespace, name or value");
      continue;
    }
    addNamespace(c.ns);
    // A constant stands for a namespace of its own name.
    addNamespace(c.ns.empty() ? c.name : c.ns + "." + c.name);
    constants.push_back(std::move(c));
  }
  for (const auto& item : root["namespaces"]) {
    if (item.isString()) addNamespace(item.asString());
  }

  if (options.expectedKeys && entries.size() != *options.expectedKeys) {
    errors.push_back("expected " + std::to_string(*options.expectedKeys) + " keys, found " +
                     std::to_string(entries.size()));
  }
  if (options.expectedNamespaces && namespaces.size() != *options.expectedNamespaces) {
    errors.push_back("expected " + std::to_string(*options.expectedNamespaces) + " namespaces (the root included), found " +
                     std::to_string(namespaces.size()));
  }
  if (!errors.empty()) return result;

  NamespaceNode rootNode;
  auto nodeFor = [&rootNode](const std::string& ns) -> NamespaceNode& {
    NamespaceNode* node = &rootNode;
    for (const auto& part : split(ns)) node = &node->child(part);
    return *node;
  };
  for (const auto& c : constants) nodeFor(c.ns).constants.push_back(&c);
  for (const auto& e : entries) nodeFor(e.ns).entries.push_back(&e);

  GeneratedStrings out;
  out.keys = entries.size();
  out.namespaces = namespaces.size();

  std::ostringstream header;
  header << "#pragma once\n\n// Generated from OrvandaKit.strings.json by orvandakit_generate_strings: do not edit.\n"
            "// Each accessor looks its text up once per process, at its first read.\n\n"
            "#include <span>\n#include <string>\n#include <string_view>\n\nnamespace Strings {\n\n"
            "inline constexpr std::string_view kTableName = "
         << cppLiteral(table) << ";\n\n";
  writeHeaderNode(header, rootNode, "");
  header << "\n// Every accessor with its key, for tests.\nstruct Accessor {\n  const char* key;\n"
            "  const char* english;\n  std::string (*read)();\n};\nstd::span<const Accessor> allAccessors();\n\n"
            "}  // namespace Strings\n";
  out.header = header.str();

  std::ostringstream source;
  source << "// Generated from OrvandaKit.strings.json by orvandakit_generate_strings: do not edit.\n\n#include "
         << cppLiteral(options.headerIncludePath) << "\n\n#include \"orvandakit/Resources/Strings/LocalizedText.h\"\n\n";
  for (const auto& e : entries) {
    const auto parts = split(e.ns);
    source << "namespace Strings";
    for (const auto& part : parts) source << "::" << part;
    source << " {\nstd::string " << e.name << "() {\n  static orvandakit::LocalizedText text(" << cppLiteral(e.key)
           << ", " << cppLiteral(table) << ",\n      " << cppLiteral(e.english) << ",\n      " << cppLiteral(e.comment)
           << ");\n  return text.text();\n}\n}\n";
  }
  source << "\nnamespace Strings {\nnamespace {\nconst Accessor kAccessors[] = {\n";
  for (const auto& e : entries) {
    source << "    {" << cppLiteral(e.key) << ", " << cppLiteral(e.english) << ", &" << qualifiedName(e) << "},\n";
  }
  if (entries.empty()) source << "    {nullptr, nullptr, nullptr},\n";
  source << "};\n}  // namespace\n\nstd::span<const Accessor> allAccessors() {\n  return std::span<const Accessor>(kAccessors, "
         << entries.size() << ");\n}\n}  // namespace Strings\n";
  out.source = source.str();

  Json::Value english(Json::objectValue);
  for (const auto& e : entries) english[e.key] = e.english;
  Json::StreamWriterBuilder writer;
  writer["indentation"] = " ";
  writer["emitUTF8"] = true;
  out.englishTable = Json::writeString(writer, english) + "\n";
  result.output = std::move(out);
  return result;
}

}  // namespace orvandakit::strings_generator
