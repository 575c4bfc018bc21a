#pragma once

#include <string>

namespace vantrel {

// A new random (version 4) UUID in its upper-case text form.
std::string newUUIDString();

}  // namespace vantrel
