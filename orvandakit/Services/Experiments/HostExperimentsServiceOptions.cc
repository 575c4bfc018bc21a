#include "orvandakit/Services/Experiments/HostExperimentsServiceOptions.h"

ExperimentsServiceOptions TUOHostExperimentsServiceOptions(const std::optional<std::string>& bundleVersion) {
  QAVBuildProperty property;
  property.version = bundleVersion.value_or("");
  property.channel = ExperimentsChannel::prod;
  ExperimentsServiceOptions options;
  options.attachExperimentsToBreakpad = true;
  options.clientType = ExperimentsClientType::qemAsVosk(property);
  return options;
}
