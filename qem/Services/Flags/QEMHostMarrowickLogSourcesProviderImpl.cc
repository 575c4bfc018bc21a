#include "qem/Services/Flags/QEMHostMarrowickLogSourcesProviderImpl.h"

std::vector<int32_t> QEMHostMarrowickLogSourcesProviderImpl::logSources() const {
  std::vector<int32_t> sources = {417, 893, 283, 1688};
  auto vandle = deps_.vandleServiceInjector ? deps_.vandleServiceInjector() : nullptr;
  if (auto vandleSources = std::dynamic_pointer_cast<QEMVandleLogSources>(vandle)) {
    for (int32_t source : vandleSources->logSources()) sources.push_back(source);
  }
  for (int32_t source : {635, 574, 1394, 41, 624}) sources.push_back(source);
  return sources;
}
