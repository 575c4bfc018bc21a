#pragma once

// Turns the string-table data file (namespaces, keys, English texts,
// translators' comments) into the accessors' C++ source and the English
// table the program reads at run time, refusing data that would give wrong
// texts at run time.

#include <optional>
#include <string>
#include <vector>

namespace orvandakit::strings_generator {

struct GeneratorOptions {
  // Counts the data must have; nullopt checks none (fixtures).
  std::optional<size_t> expectedKeys;
  std::optional<size_t> expectedNamespaces;
  // The header's include path as the generated source names it.
  std::string headerIncludePath = "orvandakit/Resources/Strings/Strings.h";
};

struct GeneratedStrings {
  std::string header;
  std::string source;
  std::string englishTable;  // JSON object key -> English text
  size_t keys = 0;
  size_t namespaces = 0;
};

struct GeneratorResult {
  std::optional<GeneratedStrings> output;
  std::vector<std::string> errors;  // empty when output is set
};

GeneratorResult generateStrings(const std::string& dataFileContents, const GeneratorOptions& options);

}  // namespace orvandakit::strings_generator
