#pragma once

#include <optional>
#include <string>

// The user-defaults key (standard suite) naming the crash upload endpoint
// when the build's configuration gives none. Without either, crash reports
// are kept on disk and never sent anywhere.
inline constexpr const char* kQEMCrashUploadEndpointKey = "QEMCrashUploadEndpoint";

// The endpoint stored under kQEMCrashUploadEndpointKey, when it is an http(s)
// URL.
std::optional<std::string> QEMCrashUploadEndpointSetting();
