#include "orvandakit/Common/CallUtilities/EnvironmentKey.h"

namespace {
constexpr std::string_view kDisableCallContextLeakCheck = "com.zintra.orvandakit.DISABLE_CALL_CONTEXT_LEAK_CHECK";
}  // namespace

std::string_view EnvironmentKeyRawValue(EnvironmentKey key) {
  switch (key) {
    case EnvironmentKey::disableCallContextLeakCheck:
      return kDisableCallContextLeakCheck;
  }
  return {};
}

std::optional<EnvironmentKey> EnvironmentKeyFromRawValue(std::string_view name) {
  if (name == kDisableCallContextLeakCheck) return EnvironmentKey::disableCallContextLeakCheck;
  return std::nullopt;
}
