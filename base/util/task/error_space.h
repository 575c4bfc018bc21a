#pragma once

// Error spaces: named families of codes carried on ordinary statuses. A
// status made in a space keeps the space code and name in a small payload and
// reports the canonical code the space derives from it.
//
// A space type supplies three static functions and registers itself by
// deriving from ErrorSpaceImpl:
//   struct MySpace : util::ErrorSpaceImpl<MySpace> {
//     static std::string_view SpaceName() { return "mine"; }
//     static std::string CodeToString(int code);
//     static absl::StatusCode CanonicalCode(int code);
//   };
//   const util::ErrorSpace* space = util::ErrorSpace::GetBase<MySpace>();

#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "absl/status/status.h"
#include "base/util/task/source_location.h"
#include "base/util/task/status.h"

namespace util {

class ErrorSpace;

namespace internal_status {
template <typename T>
struct ErrorSpaceInstance {
  static constexpr T value{};
};
}  // namespace internal_status

// An immutable record of a space's three operations.
class ErrorSpace {
 public:
  using SpaceNameFn = std::string_view (*)(const ErrorSpace*);
  using CodeToStringFn = std::string (*)(const ErrorSpace*, int);
  using CanonicalCodeFn = absl::StatusCode (*)(const ErrorSpace*, int);
  using Getter = const ErrorSpace* (*)();

  constexpr ErrorSpace(SpaceNameFn name, CodeToStringFn text, CanonicalCodeFn canonical)
      : name_(name), text_(text), canonical_(canonical) {}
  ErrorSpace(const ErrorSpace&) = delete;
  ErrorSpace& operator=(const ErrorSpace&) = delete;

  std::string_view SpaceName() const { return name_(this); }
  std::string String(int code) const { return text_(this, code); }
  absl::StatusCode CanonicalCode(int code) const { return canonical_(this, code); }

  // The one record of space type T.
  template <typename T>
  static const ErrorSpace* GetBase() {
    return &internal_status::ErrorSpaceInstance<T>::value;
  }

  // Its initialisation registers T at static initialisation.
  template <typename T>
  struct Registerer {
    static const bool register_token;
  };

  // Before the first lookup by name the getter is queued; afterwards it is
  // called at once and its space lands in the late table (a later space of
  // the same name replacing an earlier one there).
  static void Register(Getter getter);
  // The space registered under |name|; "generic" always resolves; nullptr
  // when none is registered.
  static const ErrorSpace* Find(std::string_view name);

 private:
  SpaceNameFn name_;
  CodeToStringFn text_;
  CanonicalCodeFn canonical_;
};

template <typename T>
const bool ErrorSpace::Registerer<T>::register_token = (ErrorSpace::Register(&ErrorSpace::GetBase<T>), true);

// Adapts a space type's static functions into the record's operations.
template <typename T>
class ErrorSpaceImpl : public ErrorSpace {
 public:
  constexpr ErrorSpaceImpl() : ErrorSpace(&SpaceNameImpl, &CodeToStringImpl, &CanonicalCodeImpl) {
    // Naming the token instantiates its registration.
    (void)&Registerer<T>::register_token;
  }

 private:
  static std::string_view SpaceNameImpl(const ErrorSpace*) { return T::SpaceName(); }
  static std::string CodeToStringImpl(const ErrorSpace*, int code) { return T::CodeToString(code); }
  static absl::StatusCode CanonicalCodeImpl(const ErrorSpace*, int code) { return T::CanonicalCode(code); }
};

// The space of plain statuses.
struct GenericErrorSpace : ErrorSpaceImpl<GenericErrorSpace> {
  static std::string_view SpaceName() { return "generic"; }
  // "OK" for 0, the lower-cased canonical name for 1..16 and 20, else the
  // decimal number.
  static std::string CodeToString(int code);
  // The code itself for 0..16, else UNKNOWN.
  static absl::StatusCode CanonicalCode(int code);
};

namespace status_internal {
// The payload holding a status's space code and space name.
inline constexpr std::string_view kErrorSpaceUrl = "type.googleapis.com/util.ErrorSpacePayload";
// Reserved; the space-qualified text form skips it.
inline constexpr std::string_view kMessageSetUrl = "type.googleapis.com/util.MessageSetPayload";

// Field 1 (code, unsigned 32-bit varint) then field 2 (name).
std::string EncodeErrorSpacePayload(int code, std::string_view name);
struct ErrorSpacePayload {
  int code = 0;
  std::string name;
};
// Strict: both fields, no other bytes, nothing truncated.
std::optional<ErrorSpacePayload> ParseErrorSpacePayload(std::string_view bytes);
}  // namespace status_internal

// The space and space code a status carries. The space is held by name until
// it is asked for.
class ErrorSpaceAndCode {
 public:
  ErrorSpaceAndCode(const ErrorSpace* space, int code) : space_(space), code_(code) {}
  ErrorSpaceAndCode(std::string name, int code) : space_(std::move(name)), code_(code) {}

  // nullptr when the status names a space this process has not registered.
  const ErrorSpace* space() const;
  std::string space_name() const;
  int code() const { return code_; }

 private:
  std::variant<std::string, const ErrorSpace*> space_;
  int code_;
};

// A status in |space|. Code 0 or the generic space give the plain status.
// The canonical code is |canonical| when given, else the space's mapping; a
// failure never reports canonical code 0 (UNKNOWN takes its place), so a
// failure cannot read as success wherever only the code is looked at.
Status MakeErrorSpaceStatus(const ErrorSpace* space, int code, std::string_view message,
                            std::optional<absl::StatusCode> canonical = std::nullopt,
                            SourceLocation location = SourceLocation::current());

ErrorSpaceAndCode GetErrorSpaceAndCode(const Status& status);

// "space::code text: message" and the other payloads hex-escaped; no trace.
// "OK" for an OK status.
std::string ErrorSpaceStatusToString(const Status& status);

// Message "old; added" (just "added" when old is empty), keeping space, code,
// payloads and locations. OK stays OK; an empty |message| gives a copy.
Status AnnotateStatus(const Status& status, std::string_view message);
// The status with its message replaced; space, code, payloads and locations
// are kept.
Status StatusWithNewMessage(const Status& status, std::string_view message);
// The status's message, payloads and locations under another space and code.
Status StatusWithErrorSpaceCode(const Status& status, const ErrorSpace* space, int code);

// Installs the payload printer that shows error-space payloads as
// "space::code text" in Status::ToString. Runs at static initialisation of
// any binary that links error spaces; calling it again does nothing.
void InstallErrorSpacePayloadPrinter();

}  // namespace util
