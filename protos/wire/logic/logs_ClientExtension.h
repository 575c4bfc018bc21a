#pragma once

// Builders of the host's log extensions in the former mail client's log
// schema: the client extension attached to visual-element events and the
// account information of performance events.

#include <cstddef>
#include <optional>

#include "protos/wire/muskel/logging/client_extension.pb.h"

namespace orvanda::logschema {

// The extension the meeting client's visual-element logging sends with every
// event: limited ad tracking, the "host as meetings app" configuration and
// the number of active accounts (saturated at the int32 maximum).
muskel::logging::MusKelClientExtension makeMeetingClientExtension(std::size_t activeAccountCount);

// Experiment arms of an account; an unknown arm leaves its field unset.
struct HostRolloutStates {
  std::optional<bool> canJoinInTreatment{};
  std::optional<bool> canCreateInTreatment{};
  std::optional<bool> chatInTreatment{};
  std::optional<bool> voskCallsTabInTreatment{};
};

// true -> Treatment, false -> Control.
muskel::logging::ExperimentState experimentStateFor(bool inTreatment);

// The account information the host's performance-log transformer attaches.
// The rollout message is written only when at least one arm is known.
muskel::logging::AccountInfo makeHostAccountInfo(muskel::logging::QemConfiguration configuration,
                                                 bool isManagedAccount, const HostRolloutStates& rollout);

}  // namespace orvanda::logschema
