#pragma once

#include <cstdint>

#include "qem/Services/AppRouter/QEMAppRouterNeighbourServices.h"

// The host tab of a guest: 0 mail, 1 chat, 2 and 3 groups, 4 calls, any
// other value none.
qem_router_deps::QEMHostTab QEMHostTabForGuest(int32_t guest);

// The availability identifier of a guest: inbox 1 (mail), chat, groups and
// tasks 2 (chat), calls 3 (meetings). Other values are reported and give 0.
int64_t AvailabilityIdentifierForGuest(int32_t guest);
