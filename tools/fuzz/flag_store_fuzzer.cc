// Flag-store data: a stored configuration snapshot (as the files of the flag
// store and the sync responses carry it) turned into flags and read through
// every typed accessor, and gzip bodies of sync responses.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "app/Logging/EUKLogMultiplexer.h"
#include "flags/Marrowick/Internal/ZAVGzip.h"
#include "flags/Marrowick/Internal/ZAVMarrowickFlagsSnapshot.h"
#include "flags/Marrowick/Internal/ZAVSnapshot.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // Flags of the wrong type are logged; keep the fuzzer's output to its own.
  EUKLogMultiplexer::sharedInstance()->stopForwardingMessagesToZEBLogger();
  EUKLogMultiplexer::sharedInstance()->setCaptureCallStack(false);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::optional<Error> error;
  ZAVGzipDecompress(bytes, &error, 1u << 20);

  ZAVSnapshot::Snapshot snapshot;
  if (!snapshot.ParseFromArray(data, static_cast<int>(size))) return 0;
  ZAVSnapshot::calculateFlagsHash(snapshot);
  ZAVSnapshot::isValidFlagsHash(&snapshot);
  auto configuration = ZAVSnapshot::snapshotToConfiguration(snapshot);
  if (!configuration) return 0;
  configuration->hash();
  configuration->description();
  configuration->isEqual(configuration.get());
  ZAVMarrowickExperimentTokens::experimentIDsStringWithTokensArray({configuration->tokens()}, configuration->userID());
  ZAVMarrowickFlagsSnapshot flags("fuzz", configuration->serverToken(), configuration->userID(), configuration->tokens(),
                                  configuration->configurationVersion(), configuration->flags());
  if (!configuration->flags()) return 0;
  for (const auto& [name, flag] : *configuration->flags()) {
    flags.stringForFlagName(name, std::nullopt);
    flags.numberForFlagName(name, std::nullopt);
    flags.dataForFlagName(name, std::nullopt);
    flags.stringArrayForFlagName(name, std::nullopt);
    flags.numberArrayForFlagName(name, std::nullopt);
  }
  return 0;
}
