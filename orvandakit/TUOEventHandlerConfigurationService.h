#pragma once

#include <memory>

namespace muskel::logging {
class MusKelClientExtension;
}
class YIQLogEventMetadata;

// What the visual-element logging of an account needs from the meeting
// client. Bound in the registry in the account's scope.
class TUOEventHandlerConfigurationService {
 public:
  virtual ~TUOEventHandlerConfigurationService() = default;
  // Stamped on the account's visual-element events; may be absent.
  virtual std::shared_ptr<const YIQLogEventMetadata> logEventMetadata() = 0;
  // The client extension sent with visual-element events: the same object on
  // every call, so changes made to it stay.
  virtual std::shared_ptr<muskel::logging::MusKelClientExtension> muskelClientExtension() = 0;
};
