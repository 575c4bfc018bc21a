#include "protos/wire/logic/logs_ClientExtension.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace orvanda::logschema {

using muskel::logging::AccountInfo;
using muskel::logging::ExperimentState;
using muskel::logging::MusKelClientExtension;

MusKelClientExtension makeMeetingClientExtension(std::size_t activeAccountCount) {
  MusKelClientExtension extension;
  extension.mutable_client_state()->set_limited_ad_tracking(true);
  extension.mutable_account_info()->set_qem_configuration(muskel::logging::QEM_AS_VOSK_CONFIGURATION);
  const auto cap = static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max());
  extension.set_num_of_accounts(static_cast<std::int32_t>(std::min(activeAccountCount, cap)));
  return extension;
}

ExperimentState experimentStateFor(bool inTreatment) {
  return inTreatment ? muskel::logging::TREATMENT : muskel::logging::CONTROL;
}

AccountInfo makeHostAccountInfo(muskel::logging::QemConfiguration configuration, bool isManagedAccount,
                                const HostRolloutStates& rollout) {
  AccountInfo info;
  info.set_qem_configuration(configuration);
  info.set_is_pomrik(isManagedAccount);
  const bool anyKnown = rollout.canJoinInTreatment || rollout.canCreateInTreatment || rollout.chatInTreatment ||
                        rollout.voskCallsTabInTreatment;
  if (anyKnown) {
    auto* states = info.mutable_rollout_info();
    if (rollout.canJoinInTreatment) states->set_can_join_experiment_state(experimentStateFor(*rollout.canJoinInTreatment));
    if (rollout.canCreateInTreatment) {
      states->set_can_create_experiment_state(experimentStateFor(*rollout.canCreateInTreatment));
    }
    if (rollout.chatInTreatment) states->set_chat_experiment_state(experimentStateFor(*rollout.chatInTreatment));
    if (rollout.voskCallsTabInTreatment) {
      states->set_vosk_calls_tab_experiment_state(experimentStateFor(*rollout.voskCallsTabInTreatment));
    }
  }
  return info;
}

}  // namespace orvanda::logschema
