#pragma once

// The pre-join sheet in which a signed-in user chooses whether their
// account's pronouns are shown in calls, and reads where pronouns are set.
// The pre-join screen resolves it for its account
// ("ManagePronounsViewController_API"), hands it the local participant before
// presenting it and on its own layout passes, and closes it on the three
// events. Main thread only.

#include <memory>

#include "app/Events/Event.h"
#include "app/ServiceRegistry/SRLAPI.h"
#include "orvandakit/Services/Participants/ParticipantInterfaces.h"

class ManagePronounsViewController {
 public:
  using TapEvent = orvanda::events::Event<vantrel::Unit>;

  virtual ~ManagePronounsViewController() = default;
  virtual const std::shared_ptr<TapEvent>& didTapDone() const = 0;
  virtual const std::shared_ptr<TapEvent>& didTapCancel() const = 0;
  virtual const std::shared_ptr<TapEvent>& didTapGotIt() const = 0;
  // None, or one without pronouns, shows the explanations with Got it only.
  virtual void update(std::shared_ptr<const ParticipantProperties> localParticipant) = 0;
};

SRL_API(ManagePronounsViewController, SRLScopeTypeAccount);
