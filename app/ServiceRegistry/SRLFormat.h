#pragma once

#include <string>
#include <string_view>

#include "app/Logging/EUKLogArgument.h"

// printf-style text with "%@" for descriptions, as the log entry formats it,
// for description() strings that follow the same conventions.
template <typename... Args>
std::string SRLFormat(std::string_view format, const Args&... args) {
    if constexpr (sizeof...(Args) == 0) {
        return EUKFormatLogString(format, nullptr, 0);
    } else {
        const EUKLogArgument arguments[] = {EUKMakeLogArgument(args)...};
        return EUKFormatLogString(format, arguments, sizeof...(Args));
    }
}
