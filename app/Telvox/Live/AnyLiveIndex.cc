#include "app/Telvox/Live/AnyLiveIndex.h"

namespace telvox::live_detail {

void stopOnIndexTypeMismatch(const std::type_info& boxed, const std::type_info& wanted) {
  stopOnProgrammingError("Could not cast value of type '" + readableTypeName(boxed) + "' to '" +
                         readableTypeName(wanted) + "'.");
}

}  // namespace telvox::live_detail
