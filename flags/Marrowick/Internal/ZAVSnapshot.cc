#include "flags/Marrowick/Internal/ZAVSnapshot.h"

#include <openssl/evp.h>

#include <algorithm>
#include <cstring>

#include "flags/Marrowick/Internal/ZAVMarrowickError.h"
#include "flags/Marrowick/Internal/ZAVURL.h"
#include "platform/storage/AtomicFile.h"

namespace {

namespace fs = std::filesystem;
using experiments::prandiloom::Param;

enum class ReadResult { Missing, Unreadable, Read };

ReadResult readIfPresent(const fs::path& file, std::string& bytes, std::optional<Error>* error) {
  std::error_code ec;
  bool exists = fs::exists(file, ec);
  if (!exists && !ec) return ReadResult::Missing;
  ec = platform::storage::readFile(file, bytes);
  if (ec == std::errc::no_such_file_or_directory) return ReadResult::Missing;
  if (ec) {
    if (error) *error = ZAVMarrowickError::fileErrorWithSystemError(ec, file.string());
    return ReadResult::Unreadable;
  }
  return ReadResult::Read;
}

std::optional<ZAVSnapshot::Snapshot> parseSnapshot(const std::string& bytes, const fs::path& file,
                                                   std::optional<Error>* error) {
  ZAVSnapshot::Snapshot snapshot;
  if (snapshot.ParseFromString(bytes)) return snapshot;
  if (error) *error = ZAVParseError(file);
  return std::nullopt;
}

void setFlag(ZAVMarrowickFlagDictionary& flags, const std::string& name, const Param& param) {
  ZAVMarrowickConfigurationFlagPtr flag = ZAVSnapshot::paramToFlag(param);
  if (flag) {
    flags[name] = std::move(flag);
  } else {
    flags.erase(name);
  }
}

}  // namespace

Error ZAVParseError(const std::filesystem::path& file) {
  return Error(kZAVParseErrorDomain, 1, {{kErrorLocalizedDescriptionKey, "Could not parse " + file.string()}});
}

std::optional<ZAVSnapshot::Snapshot> ZAVSnapshot::uncommittedSnapshot(std::string_view package,
                                                                      std::string_view obfuscatedTumoID,
                                                                      std::optional<Error>* error) {
  std::optional<fs::path> registration = ZAVURL::registrationURL(package, error);
  if (!registration) return std::nullopt;
  std::error_code ec;
  if (!fs::exists(*registration, ec)) {
    ZAVMarrowickError::error(error, kZAVMarrowickErrorNotRegistered);
    return std::nullopt;
  }
  std::optional<fs::path> file = ZAVURL::uncommittedURL(package, obfuscatedTumoID, error);
  if (!file) return std::nullopt;
  std::string bytes;
  switch (readIfPresent(*file, bytes, error)) {
    case ReadResult::Missing: {
      Snapshot empty;
      empty.set_obfuscated_tumo_id(std::string(obfuscatedTumoID));
      return empty;
    }
    case ReadResult::Unreadable:
      return std::nullopt;
    case ReadResult::Read:
      break;
  }
  return parseSnapshot(bytes, *file, error);
}

std::optional<ZAVSnapshot::Snapshot> ZAVSnapshot::committedSnapshot(std::string_view package,
                                                                    std::string_view obfuscatedTumoID,
                                                                    std::optional<Error>* error) {
  const std::string name = ZAVURL::committedName(package, obfuscatedTumoID);
  std::optional<Error> pathError;
  std::optional<fs::path> candidates[] = {ZAVURL::localSubDirectory("committed", name, &pathError),
                                          ZAVURL::sharedSubDirectory("committed", name, &pathError)};
  for (const std::optional<fs::path>& file : candidates) {
    if (!file) continue;
    std::string bytes;
    switch (readIfPresent(*file, bytes, error)) {
      case ReadResult::Missing:
        continue;
      case ReadResult::Unreadable:
        return std::nullopt;
      case ReadResult::Read:
        return parseSnapshot(bytes, *file, error);
    }
  }
  // An unsafe name has no file anywhere: say why.
  if (!candidates[0] && !candidates[1] && pathError && error) {
    *error = pathError;
    return std::nullopt;
  }
  ZAVMarrowickError::error(error, kZAVMarrowickErrorNoCommit);
  return std::nullopt;
}

ZAVMarrowickConfigurationPtr ZAVSnapshot::snapshotToConfiguration(const Snapshot& snapshot) {
  if (!snapshot.has_snapshot_token()) return emptyConfiguration(snapshot.obfuscated_tumo_id());
  ZAVMarrowickFlagDictionary flags;
  const auto& response = snapshot.prandiloom_response();
  for (const auto& partition : response.param_partition()) {
    for (const Param& param : partition.param()) setFlag(flags, param.name(), param);
  }
  // Overrides win over server params; the map is read in key order so the
  // result does not depend on the map's iteration order.
  std::map<std::string, const Param*> overrides;
  for (const auto& [name, param] : snapshot.flag_overrides()) overrides[name] = &param;
  for (const auto& [name, param] : overrides) setFlag(flags, name, *param);
  auto tokens = std::make_shared<const ZAVMarrowickExperimentTokens>(
      snapshot.obfuscated_tumo_id(), std::vector<std::string>{response.experiment_token()}, std::nullopt);
  return std::make_shared<const ZAVMarrowickConfiguration>(std::move(flags), response.server_trigger_token(),
                                                           snapshot.obfuscated_tumo_id(), std::move(tokens),
                                                           snapshot.server_configuration_version());
}

ZAVMarrowickConfigurationPtr ZAVSnapshot::emptyConfiguration(const std::string& obfuscatedTumoID) {
  auto tokens = std::make_shared<const ZAVMarrowickExperimentTokens>(obfuscatedTumoID, std::vector<std::string>{},
                                                                     std::nullopt);
  return std::make_shared<const ZAVMarrowickConfiguration>(std::nullopt, std::nullopt, obfuscatedTumoID,
                                                           std::move(tokens), 0);
}

ZAVMarrowickConfigurationFlagPtr ZAVSnapshot::paramToFlag(const Param& param) {
  ZAVMarrowickFlagValue value;
  int64_t type = kZAVMarrowickFlagValueTypeInteger;
  switch (param.value_type()) {
    case Param::UNKNOWN:
      return nullptr;
    case Param::INT_VALUE:
      value = EUKNumber(static_cast<int64_t>(param.int_value()));
      type = kZAVMarrowickFlagValueTypeInteger;
      break;
    case Param::BOOL_VALUE:
      value = EUKNumber(param.bool_value());
      type = kZAVMarrowickFlagValueTypeBoolean;
      break;
    case Param::FLOAT64_VALUE:
      value = EUKNumber(param.float64_value());
      type = kZAVMarrowickFlagValueTypeDouble;
      break;
    case Param::STRING_VALUE:
      value = param.string_value();
      type = kZAVMarrowickFlagValueTypeString;
      break;
    case Param::EXTENSION_VALUE:
      value = ZAVMarrowickBytes{param.extension_value().serialized_value()};
      type = kZAVMarrowickFlagValueTypeBytes;
      break;
  }
  return std::make_shared<const ZAVMarrowickConfigurationFlag>(param.name(), std::move(value), type);
}

int64_t ZAVSnapshot::calculateFlagsHash(const Snapshot& snapshot) {
  std::vector<const Param*> params;
  for (const auto& partition : snapshot.prandiloom_response().param_partition()) {
    for (const Param& param : partition.param()) params.push_back(&param);
  }
  if (params.empty()) return 0;
  // Same-named params keep their partition order.
  std::stable_sort(params.begin(), params.end(), [](const Param* a, const Param* b) { return a->name() < b->name(); });
  EVP_MD_CTX* context = EVP_MD_CTX_new();
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  bool ok = context && EVP_DigestInit_ex(context, EVP_md5(), nullptr) == 1;
  for (const Param* param : params) {
    if (!ok) break;
    const std::string bytes = param->SerializeAsString();
    ok = EVP_DigestUpdate(context, bytes.data(), bytes.size()) == 1;
  }
  ok = ok && EVP_DigestFinal_ex(context, digest, &length) == 1 && length >= 8;
  EVP_MD_CTX_free(context);
  if (!ok) return 0;
  uint64_t value = 0;
  for (int i = 7; i >= 0; --i) value = (value << 8) | digest[i];
  return static_cast<int64_t>(value);
}

bool ZAVSnapshot::isValidFlagsHash(const Snapshot* snapshot) {
  if (!snapshot || !snapshot->has_flags_hash()) return true;
  return snapshot->flags_hash() == calculateFlagsHash(*snapshot);
}
