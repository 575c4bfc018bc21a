#pragma once

#include <memory>
#include <vector>

#include "app/ServiceRegistry/SRLAPI.h"
#include "qem/Services/BackgroundWork/QEMWork.h"

// Bound by a guest that wants background refresh time. Multi-bound; asked
// afresh at every fetch.
class QEMBackgroundWorkProviderService {
 public:
  virtual ~QEMBackgroundWorkProviderService() = default;
  virtual std::vector<std::shared_ptr<QEMBackgroundFetchWork>> provideBackgroundFetchWork() = 0;
};

SRL_MULTIBOUND_API(QEMBackgroundWorkProviderService, SRLScopeTypeApplication);
