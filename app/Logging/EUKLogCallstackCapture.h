#pragma once

#include <cstdint>
#include <memory>

#include "app/Logging/EUKLogCallstack.h"

class EUKLogAppControl;

// Captures the call stack the way |control| asks for (addresses or symbols),
// dropping |ignoredFrames| frames counted from this routine: 2 drops this
// routine and its caller, so the first kept frame is the caller's caller.
std::shared_ptr<EUKLogCallstack> EUKCaptureLogCallstack(const EUKLogAppControl& control, uint64_t ignoredFrames);
