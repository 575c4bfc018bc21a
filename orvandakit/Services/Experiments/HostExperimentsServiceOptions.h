#pragma once

#include <optional>
#include <string>

#include "orvandakit/Services/Experiments/RawMarrowickExperimentsServiceImpl.h"

// The options the host binds with the experiments service: the host ships
// as the meeting product on the prod channel, and crash reports carry the
// active experiments. A build without a bundle version reports "".
ExperimentsServiceOptions TUOHostExperimentsServiceOptions(const std::optional<std::string>& bundleVersion);
