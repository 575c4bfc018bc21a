#pragma once

#include <memory>

#include "app/ServiceRegistry/SRLRegistry.h"
#include "app/Util/EUKAccountID.h"
#include "orvandakit/Clients/Qem/Settings/AccountSettingsDeps.h"

namespace qem_settings_deps {

// The flags read through the registry: the device experiments service
// (application scope) and the account's experiments service, each looked up
// on first use; a missing service reads as all flags off.
std::shared_ptr<AccountSettingsFlags> MakeRegistryAccountSettingsFlags(SRLRegistry& registry,
                                                                       const EUKAccountIDRef& accountID);

}  // namespace qem_settings_deps
