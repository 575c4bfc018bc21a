#pragma once

#include <string>

namespace file {

// The process-wide data directory, "." from static initialisation on. The
// module initialiser "file" exports it as the string variable "datadir".
std::string& DataDirectory();

}  // namespace file
