#pragma once

#include <optional>
#include <string_view>

// Names of the process-environment switches the client knows.
enum class EnvironmentKey {
  disableCallContextLeakCheck,
};

// The variable's name.
std::string_view EnvironmentKeyRawValue(EnvironmentKey key);
// Nothing for a name the client does not know.
std::optional<EnvironmentKey> EnvironmentKeyFromRawValue(std::string_view name);
