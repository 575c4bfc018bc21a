#include "base/util/task/error_space.h"

#include <cstdint>

#include "absl/status/status_payload_printer.h"
#include "absl/strings/ascii.h"
#include "absl/strings/escaping.h"
#include "absl/strings/str_cat.h"
#include "base/util/task/error_space_registry.h"

namespace util {

namespace {

constexpr std::string_view kGenericName = "generic";

bool IsGeneric(const ErrorSpace* space) { return space == nullptr || space->SpaceName() == kGenericName; }

void AppendVarint(std::string* out, uint64_t value) {
  while (value >= 0x80) {
    out->push_back(static_cast<char>((value & 0x7F) | 0x80));
    value >>= 7;
  }
  out->push_back(static_cast<char>(value));
}

// A 32-bit varint: at most five bytes, the fifth at most 15.
bool ReadVarint32(std::string_view* in, uint32_t* value) {
  uint32_t result = 0;
  for (int i = 0; i < 5; ++i) {
    if (in->empty()) return false;
    auto byte = static_cast<uint8_t>(in->front());
    in->remove_prefix(1);
    if (i == 4 && byte > 15) return false;
    result |= static_cast<uint32_t>(byte & 0x7F) << (7 * i);
    if ((byte & 0x80) == 0) {
      *value = result;
      return true;
    }
  }
  return false;
}

// A code written by any encoder: up to ten bytes, low 32 bits kept.
bool ReadVarintCode(std::string_view* in, uint32_t* value) {
  uint64_t result = 0;
  for (int i = 0; i < 10; ++i) {
    if (in->empty()) return false;
    auto byte = static_cast<uint8_t>(in->front());
    in->remove_prefix(1);
    result |= static_cast<uint64_t>(byte & 0x7F) << (7 * i);
    if ((byte & 0x80) == 0) {
      *value = static_cast<uint32_t>(result);
      return true;
    }
  }
  return false;
}

std::optional<status_internal::ErrorSpacePayload> ParsePayloadOf(const Status& status) {
  std::optional<absl::Cord> payload = status.GetPayload(status_internal::kErrorSpaceUrl);
  if (!payload) return std::nullopt;
  return status_internal::ParseErrorSpacePayload(std::string(*payload));
}

void CopyPayloadsExceptSpace(const Status& from, Status* to, bool includeSpacePayload) {
  from.ForEachPayload([&](std::string_view url, const absl::Cord& payload) {
    if (!includeSpacePayload && url == status_internal::kErrorSpaceUrl) return;
    to->SetPayload(url, payload);
  });
}

void AppendLocations(const Status& from, Status* to) {
  for (const SourceLocation& location : from.GetSourceLocations()) to->AddSourceLocation(location);
}

// Rebuilds |status| with |message| under (space, code). A failure stays a
// failure: should the space's mapping come out as success, UNKNOWN is used.
Status Rebuild(const Status& status, const ErrorSpaceAndCode& target, std::string_view message,
               std::optional<absl::StatusCode> canonical) {
  const ErrorSpace* space = target.space();
  Status result;
  bool keepSpacePayload = false;
  if (space == nullptr) {
    // A space this process does not know: keep its payload and the code.
    result = Status(static_cast<absl::StatusCode>(status.raw_code()), message, SourceLocation::DoNotRecord());
    keepSpacePayload = true;
  } else {
    result = MakeErrorSpaceStatus(space, target.code(), message, canonical, SourceLocation::DoNotRecord());
  }
  if (result.ok() && !status.ok()) {
    result = Status(absl::StatusCode::kUnknown, message, SourceLocation::DoNotRecord());
    if (!IsGeneric(space)) {
      result.SetPayload(status_internal::kErrorSpaceUrl,
                        absl::Cord(status_internal::EncodeErrorSpacePayload(target.code(), space->SpaceName())));
    }
  }
  CopyPayloadsExceptSpace(status, &result, keepSpacePayload);
  AppendLocations(status, &result);
  return result;
}

absl::optional<std::string> PrintErrorSpacePayload(absl::string_view url, const absl::Cord& payload) {
  if (ToStdStringView(url) != status_internal::kErrorSpaceUrl) return absl::nullopt;
  auto parsed = status_internal::ParseErrorSpacePayload(std::string(payload));
  if (!parsed) return absl::nullopt;
  const ErrorSpace* space = ErrorSpace::Find(parsed->name);
  if (space == nullptr) return absl::nullopt;
  return absl::StrCat(ToAbslStringView(space->SpaceName()), "::", space->String(parsed->code));
}

[[maybe_unused]] const bool kPrinterInstalled = (InstallErrorSpacePayloadPrinter(), true);

}  // namespace

void ErrorSpace::Register(Getter getter) { internal_status::ErrorSpaceRegistry::Global().Register(getter); }

const ErrorSpace* ErrorSpace::Find(std::string_view name) {
  return internal_status::ErrorSpaceRegistry::Global().Find(name);
}

std::string GenericErrorSpace::CodeToString(int code) {
  if (code == 0) return "OK";
  if (code == 20) return "unknown";
  if (code >= 1 && code <= 16) {
    return absl::AsciiStrToLower(absl::StatusCodeToString(static_cast<absl::StatusCode>(code)));
  }
  return std::to_string(code);
}

absl::StatusCode GenericErrorSpace::CanonicalCode(int code) {
  if (code >= 0 && code <= 16) return static_cast<absl::StatusCode>(code);
  return absl::StatusCode::kUnknown;
}

namespace status_internal {

std::string EncodeErrorSpacePayload(int code, std::string_view name) {
  std::string out;
  out.reserve(name.size() + 5 + 5 + 2);
  out.push_back('\x08');
  AppendVarint(&out, static_cast<uint32_t>(code));
  out.push_back('\x12');
  AppendVarint(&out, name.size());
  out.append(name);
  return out;
}

std::optional<ErrorSpacePayload> ParseErrorSpacePayload(std::string_view bytes) {
  ErrorSpacePayload payload;
  bool haveCode = false;
  bool haveName = false;
  while (!bytes.empty()) {
    auto tag = static_cast<uint8_t>(bytes.front());
    bytes.remove_prefix(1);
    if (tag == 0x08) {
      uint32_t code = 0;
      if (!ReadVarintCode(&bytes, &code)) return std::nullopt;
      payload.code = static_cast<int>(code);
      haveCode = true;
    } else if (tag == 0x12) {
      uint32_t length = 0;
      if (!ReadVarint32(&bytes, &length) || length > bytes.size()) return std::nullopt;
      payload.name.assign(bytes.substr(0, length));
      bytes.remove_prefix(length);
      haveName = true;
    } else {
      return std::nullopt;
    }
  }
  if (!haveCode || !haveName) return std::nullopt;
  return payload;
}

}  // namespace status_internal

const ErrorSpace* ErrorSpaceAndCode::space() const {
  if (const auto* space = std::get_if<const ErrorSpace*>(&space_)) return *space;
  return ErrorSpace::Find(std::get<std::string>(space_));
}

std::string ErrorSpaceAndCode::space_name() const {
  if (const auto* space = std::get_if<const ErrorSpace*>(&space_)) return std::string((*space)->SpaceName());
  return std::get<std::string>(space_);
}

Status MakeErrorSpaceStatus(const ErrorSpace* space, int code, std::string_view message,
                            std::optional<absl::StatusCode> canonical, SourceLocation location) {
  if (code == 0 || IsGeneric(space)) return Status(static_cast<absl::StatusCode>(code), message, location);
  absl::StatusCode reported = canonical ? *canonical : space->CanonicalCode(code);
  // A failure must never read as success through its canonical code alone.
  if (reported == absl::StatusCode::kOk) reported = absl::StatusCode::kUnknown;
  Status status(reported, message, location);
  status.SetPayload(status_internal::kErrorSpaceUrl,
                    absl::Cord(status_internal::EncodeErrorSpacePayload(code, space->SpaceName())));
  return status;
}

ErrorSpaceAndCode GetErrorSpaceAndCode(const Status& status) {
  if (status.ok()) return ErrorSpaceAndCode(ErrorSpace::GetBase<GenericErrorSpace>(), 0);
  if (auto parsed = ParsePayloadOf(status)) return ErrorSpaceAndCode(std::move(parsed->name), parsed->code);
  return ErrorSpaceAndCode(ErrorSpace::GetBase<GenericErrorSpace>(), status.raw_code());
}

std::string ErrorSpaceStatusToString(const Status& status) {
  if (status.ok()) return "OK";
  ErrorSpaceAndCode sc = GetErrorSpaceAndCode(status);
  const ErrorSpace* space = sc.space();
  std::string text = space != nullptr ? std::string(space->SpaceName()) + "::" + space->String(sc.code())
                                      : sc.space_name() + "::" + std::to_string(sc.code());
  text.append(": ").append(status.message());
  status.ForEachPayload([&](std::string_view url, const absl::Cord& payload) {
    if (url == status_internal::kErrorSpaceUrl || url == status_internal::kMessageSetUrl) return;
    text.append(" [").append(url).append("='").append(absl::CHexEscape(std::string(payload))).append("']");
  });
  return text;
}

Status StatusWithNewMessage(const Status& status, std::string_view message) {
  return Rebuild(status, GetErrorSpaceAndCode(status), message, status.code());
}

Status AnnotateStatus(const Status& status, std::string_view message) {
  if (status.ok() || message.empty()) return status;
  if (status.message().empty()) return StatusWithNewMessage(status, message);
  std::string joined(status.message());
  joined.append("; ").append(message);
  return StatusWithNewMessage(status, joined);
}

Status StatusWithErrorSpaceCode(const Status& status, const ErrorSpace* space, int code) {
  const ErrorSpace* target = space != nullptr ? space : ErrorSpace::GetBase<GenericErrorSpace>();
  return Rebuild(status, ErrorSpaceAndCode(target, code), status.message(), std::nullopt);
}

void InstallErrorSpacePayloadPrinter() {
  absl::status_internal::SetStatusPayloadPrinter(&PrintErrorSpacePayload);
}

}  // namespace util
