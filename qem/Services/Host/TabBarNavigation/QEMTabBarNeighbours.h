#pragma once

// The least of the services of other subsystems the tab bar calls that no
// module declares yet. They live under a namespace of their own until their
// subsystems declare them, so they cannot clash with those declarations.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "app/Logging/Host/VKMVisualElements.h"
#include "app/ServiceRegistry/SRLAPI.h"
#include "app/ServiceRegistry/SRLBindings.h"
#include "app/Util/EUKAccountID.h"
#include "logging/HUVVisualElements.h"
#include "platform/ui/ViewController.h"
#include "qem/Services/AppConfiguration/QEMAppAvailabilityService.h"

namespace qem_tabbar_deps {

// Optional: switches on the bottom bar's performant shadow.
class QEMVellorNewShadowFeatureService {
 public:
  virtual ~QEMVellorNewShadowFeatureService() = default;
  virtual bool enabled() const = 0;
};

// The availability service of a toggle-capable host: its values are known
// only after the enablement states are set. Optional; not bound in this
// product.
class QEMProtectedAppAvailabilityService : public QEMAppAvailabilityService {
 public:
  virtual void executeBlockAfterEnablementStatesSet(std::function<void()> block) = 0;
};

}  // namespace qem_tabbar_deps

// The host's client visual elements of an account (the logging glue's
// interface and implementation).
SRL_API(QEMClientVisualElementService, SRLScopeTypeAccount);
SRL_IMPLEMENTATION(VKMClientVisualElementServiceImpl, SRLScopeTypeAccount, SRLLifetimeMemoized,
                   QEMClientVisualElementService) {
  return std::make_shared<VKMClientVisualElementServiceImpl>(
      std::dynamic_pointer_cast<const EUKAccountID>(context.tag(0)));
}
SRL_API(qem_tabbar_deps::QEMVellorNewShadowFeatureService, SRLScopeTypeApplication);
SRL_API(qem_tabbar_deps::QEMProtectedAppAvailabilityService, SRLScopeTypeAccount);

// Sets an upload parameter of the older crash helper (value, key). The
// process entry installs the crash helper's setter; without one the value
// is dropped.
using QEMBreakpadUploadParameterSetter = std::function<void(const std::string& value, const std::string& key)>;
void QEMSetBreakpadUploadParameterSetter(QEMBreakpadUploadParameterSetter setter);
void QEMSetBreakpadUploadParameter(const std::string& value, const std::string& key);

// The bottom bar's performant shadow, a setting of the whole bar class.
void QEMSetBottomNavigationBarPerformantShadowEnabled(bool enabled);
bool QEMBottomNavigationBarPerformantShadowEnabled();
