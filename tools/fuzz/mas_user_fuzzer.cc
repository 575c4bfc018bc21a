// The cached user of the user permission service, read from user defaults:
// what decodes is written and read back equal.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "orvandakit/Services/UserPermissionService/MASUser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto user = MASUser::decodeJSON(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!user) return 0;
  auto again = MASUser::decodeJSON(user->encodeJSON());
  if (!again || !(*again == *user)) std::abort();
  return 0;
}
