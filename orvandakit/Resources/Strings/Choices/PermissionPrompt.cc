#include "orvandakit/Resources/Strings/Choices/PermissionPrompt.h"

#include "i18n/StringFormat.h"
#include "orvandakit/Resources/Strings/Strings.h"

namespace orvandakit::strings {

std::optional<PermissionPrompt> permissionPrompt(bool cameraMissing, bool microphoneMissing,
                                                 std::string_view productName) {
  namespace Promo = Strings::PermissionPromo;
  const std::string product(productName);
  if (cameraMissing && microphoneMissing) {
    return PermissionPrompt{i18n::stringWithFormat(Promo::cameraAndMicTitle(), product),
                            i18n::stringWithFormat(Promo::cameraAndMicMessage(), product)};
  }
  // The single-permission messages name no app.
  if (cameraMissing) {
    return PermissionPrompt{i18n::stringWithFormat(Promo::cameraTitle(), product), Promo::cameraMessage()};
  }
  if (microphoneMissing) {
    return PermissionPrompt{i18n::stringWithFormat(Promo::microphoneTitle(), product), Promo::microphoneMessage()};
  }
  return std::nullopt;
}

}  // namespace orvandakit::strings
