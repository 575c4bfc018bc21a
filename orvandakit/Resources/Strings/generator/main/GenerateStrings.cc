// Build step: reads the string-table data file and writes Strings.h,
// Strings.cc and the English table; any error fails the build.
//
// orvandakit_generate_strings <data.json> <out Strings.h> <out Strings.cc>
//     <out English table.json> [--keys N] [--namespaces N]

#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "orvandakit/Resources/Strings/generator/StringsGenerator.h"

namespace {

// Rewrites a file only when its contents change, so a regenerated but equal
// output rebuilds nothing.
bool writeIfChanged(const std::string& path, const std::string& contents) {
  {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream current;
    current << in.rdbuf();
    if (in && current.str() == contents) return true;
  }
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << contents;
  return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 5) {
    std::cerr << "usage: " << argv[0] << " data.json Strings.h Strings.cc English.json [--keys N] [--namespaces N]\n";
    return 2;
  }
  orvandakit::strings_generator::GeneratorOptions options;
  for (int i = 5; i + 1 < argc; i += 2) {
    const std::string flag = argv[i];
    const size_t value = std::stoul(argv[i + 1]);
    if (flag == "--keys") options.expectedKeys = value;
    if (flag == "--namespaces") options.expectedNamespaces = value;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::cerr << argv[1] << ": cannot read\n";
    return 1;
  }
  std::ostringstream data;
  data << in.rdbuf();
  const auto result = orvandakit::strings_generator::generateStrings(data.str(), options);
  if (!result.output) {
    for (const auto& error : result.errors) std::cerr << argv[1] << ": " << error << "\n";
    return 1;
  }
  if (!writeIfChanged(argv[2], result.output->header) || !writeIfChanged(argv[3], result.output->source) ||
      !writeIfChanged(argv[4], result.output->englishTable)) {
    std::cerr << "cannot write the generated files\n";
    return 1;
  }
  return 0;
}
