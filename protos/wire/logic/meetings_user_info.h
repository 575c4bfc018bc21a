#pragma once

// How the client reads the signed-in user's record.

#include <optional>
#include <string>

#include "protos/wire/zintra/rtc/meetings/v1/meeting_resources.pb.h"

namespace meetings {

namespace v1 = zintra::rtc::meetings::v1;

// The record to use: a copy of |user|, or without one no permissions, logs
// never uploaded and the denoiser unavailable.
v1::User effectiveUser(const v1::User* user);

// Whether the new-app promotion is to be shown.
bool showsNewAppPromotion(const v1::User& user);

// The native client id of the identity provider for this application: key 5
// when the application identifier is 4, else key 3. Nothing when the entry
// or its client id is missing.
std::optional<std::string> nativeOidcClientId(const v1::User::CseIdentityProvider& provider,
                                              int applicationIdentifier);

}  // namespace meetings
