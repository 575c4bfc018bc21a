#include "protos/wire/logic/meetings_user_info.h"

namespace meetings {

v1::User effectiveUser(const v1::User* user) {
  if (user) return *user;
  v1::User defaults;
  defaults.set_log_upload_policy(v1::User::NEVER);
  defaults.set_denoiser_mode(v1::User::DENOISER_MODE_UNAVAILABLE);
  defaults.set_may_opt_in_for_email_updates(false);
  return defaults;
}

bool showsNewAppPromotion(const v1::User& user) {
  for (int promotion : user.promotions()) {
    if (promotion == v1::User::NEW_VOSK_APP_PROMO) return true;
  }
  return false;
}

std::optional<std::string> nativeOidcClientId(const v1::User::CseIdentityProvider& provider,
                                              int applicationIdentifier) {
  const int key = applicationIdentifier == 4 ? 5 : 3;
  auto it = provider.native_oidc_applications().find(key);
  if (it == provider.native_oidc_applications().end() || !it->second.has_client_id()) return std::nullopt;
  return it->second.client_id();
}

}  // namespace meetings
