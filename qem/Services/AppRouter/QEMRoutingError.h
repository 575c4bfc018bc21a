#pragma once

#include <optional>

#include "app/Async/Error.h"
#include "platform/app/ApplicationTypes.h"

// The platform's form of an error handed to a routing completion.
std::optional<platform::app::Error> QEMPlatformErrorFromError(const std::optional<Error>& error);
