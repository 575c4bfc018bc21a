#pragma once

#include <memory>

#include "app/PubSub/PSObject.h"
#include "orvandakit/Services/InCall/HandRaiseManager/HandRaiseManager.h"

class ParticipantsManagerImpl;
class QEMSnackbarManager;

// Raises and lowers the local hand through the participants manager and
// tells the user how it went: an announcement on success, an error snackbar
// on failure. Its state follows the participants manager's hand events, not
// the requests. Main queue only.
class HandRaiseManagerImpl final : public HandRaiseManager,
                                   public PSObject,
                                   public std::enable_shared_from_this<HandRaiseManagerImpl> {
 public:
  static std::shared_ptr<HandRaiseManagerImpl> create(std::shared_ptr<ParticipantsManagerImpl> participantsManager,
                                                      std::shared_ptr<QEMSnackbarManager> snackbarManager);

  void toggleHandRaise() override;
  std::shared_ptr<orvanda::events::State<bool>> isHandRaisedState() const override { return isHandRaisedState_; }

  bool isLocalHandRaised() const;
  void setLocalHandRaised(bool raised);
  void refreshHandRaisedState();

 private:
  HandRaiseManagerImpl(std::shared_ptr<ParticipantsManagerImpl> participantsManager,
                       std::shared_ptr<QEMSnackbarManager> snackbarManager);

  const std::shared_ptr<orvanda::events::State<bool>> isHandRaisedState_;
  const std::shared_ptr<ParticipantsManagerImpl> participantsManager_;
  const std::shared_ptr<QEMSnackbarManager> snackbarManager_;
};
