// Prints a few texts of the table, one per line, as this program's bundle
// resolves them; the end-to-end test runs it under other languages.

#include <iostream>

#include "orvandakit/Resources/Strings/Strings.h"

int main() {
  std::cout << Strings::Knocking::admit() << "\n"
            << Strings::cancel() << "\n"
            << Strings::youWithPronounsFormat() << "\n"
            << Strings::back() << "\n"
            << Strings::qemTabTitle() << "\n"
            << Strings::DeviceTitle << "\n";
  return 0;
}
