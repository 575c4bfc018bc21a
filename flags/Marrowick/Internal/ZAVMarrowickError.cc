#include "flags/Marrowick/Internal/ZAVMarrowickError.h"

Error ZAVMarrowickError::make(long code) { return Error(kZAVMarrowickErrorDomain, code); }

bool ZAVMarrowickError::error(std::optional<Error>* error, long code) {
  if (error) *error = make(code);
  return false;
}

bool ZAVMarrowickError::fileError(std::optional<Error>* error) {
  if (!error) return false;
  Error::UserInfo info;
  if (error->has_value()) info[kZAVUnderlyingErrorKey] = **error;
  *error = Error(kZAVMarrowickErrorDomain, kZAVMarrowickErrorFile, std::move(info));
  return false;
}

Error ZAVMarrowickError::fileErrorWithSystemError(const std::error_code& code, const std::string& what) {
  Error::UserInfo underlyingInfo;
  std::string text = code ? code.message() : std::string("unknown file error");
  if (!what.empty()) text = what + ": " + text;
  underlyingInfo[kErrorLocalizedDescriptionKey] = text;
  Error underlying(kZAVPOSIXErrorDomain, code ? code.value() : 0, std::move(underlyingInfo));
  return Error(kZAVMarrowickErrorDomain, kZAVMarrowickErrorFile, {{kZAVUnderlyingErrorKey, underlying}});
}

const Error* ZAVMarrowickError::underlyingError(const Error& error) {
  return error.userInfoValue<Error>(kZAVUnderlyingErrorKey);
}
