#include "platform/ui/solver/Status.h"

namespace platform::ui::solver {

const char* toString(Status status) {
  switch (status) {
    case Status::ok: return "ok";
    case Status::unsatisfiable: return "unsatisfiable constraint";
    case Status::duplicateConstraint: return "duplicate constraint";
    case Status::unknownConstraint: return "unknown constraint";
    case Status::duplicateEditVariable: return "duplicate edit variable";
    case Status::unknownEditVariable: return "unknown edit variable";
    case Status::invalidNumber: return "invalid number";
    case Status::badStrength: return "bad strength";
    case Status::internalError: return "internal solver error";
  }
  return "unknown status";
}

}  // namespace platform::ui::solver
