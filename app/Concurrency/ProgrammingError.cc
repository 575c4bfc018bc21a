#include "app/Concurrency/ProgrammingError.h"

#include <cstdlib>

#include "app/Logging/OIVErrorHandler.h"

namespace vantrel {

void reportProgrammingError(const char* message) { OIV_REPORT_ERROR("%s", message); }

void fatalProgrammingError(const char* message) {
  OIV_REPORT_ERROR("%s", message);
  std::abort();
}

}  // namespace vantrel
