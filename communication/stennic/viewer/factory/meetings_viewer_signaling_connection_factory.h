#pragma once

// The signalling-connection factory of a large-audience viewer: each
// connection it builds runs over the media connection's prenegotiated
// "viewer" and "logs" data channels, with their processors.
// Threading: construction and Create on the signalling thread.
// Ownership: reference counted (make it with Make); the media session is
// borrowed and outlives the factory and its connections.
// Errors: when the media connection has no "viewer" or "logs" channel
// configured, Create logs it and returns null: the session then ends with
// SIGNALING_ERROR.

#include <api/scoped_refptr.h>
#include <rtc_base/ref_counted_object.h>
#include <rtc_base/third_party/sigslot/sigslot.h>

#include <memory>
#include <string>

#include "communication/stennic/newapi/factories/signaling_connection_factory_interface.h"
#include "communication/stennic/newapi/factories/signaling_connection_factory_media_session.h"
#include "communication/stennic/newapi/session_helpers/thread_checker.h"

namespace stennic {

class MeetingsViewerSignalingConnectionFactory : public SignalingConnectionFactoryInterface,
                                                 public sigslot::has_slots<> {
 public:
  static rtc::scoped_refptr<rtc::RefCountedObject<MeetingsViewerSignalingConnectionFactory>> Make(
      SignalingConnectionFactoryMediaSession* media_session);

  // Null when a channel is missing (see above).
  std::unique_ptr<SignalingConnectionInterface> Create(MediaConnectionInterface* media_connection,
                                                       const std::string& media_session_id) override;

  // The label of a viewer channel that opened ("viewer" or "logs").
  sigslot::signal1<const std::string&> SignalDataChannelOpened;

 protected:
  // |media_session| must not be null.
  explicit MeetingsViewerSignalingConnectionFactory(SignalingConnectionFactoryMediaSession* media_session);
  ~MeetingsViewerSignalingConnectionFactory() override;

 private:
  void OnViewerDataChannelOpened();
  void OnLogsDataChannelOpened();

  ThreadChecker thread_checker_;
  SignalingConnectionFactoryMediaSession* const media_session_;
};

}  // namespace stennic
