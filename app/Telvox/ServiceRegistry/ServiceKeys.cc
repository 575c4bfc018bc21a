#include "app/Telvox/ServiceRegistry/ServiceKeys.h"

#include "app/Telvox/ServiceRegistry/ContainerProgrammingError.h"

namespace telvox {

std::string ServiceKey::typeName() const { return registry_detail::readableTypeName(*type_); }

}  // namespace telvox
