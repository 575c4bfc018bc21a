#include "app/Telvox/Live/PaginatorContent.h"

namespace telvox::paginator_detail {

void stopOnIndexTypeMismatch(const std::type_info& boxed, const std::type_info& wanted) {
  live_detail::stopOnProgrammingError("Could not cast value of type '" + live_detail::readableTypeName(boxed) +
                                      "' to '" + live_detail::readableTypeName(wanted) + "'.");
}

}  // namespace telvox::paginator_detail
