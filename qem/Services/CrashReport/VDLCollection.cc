#include "qem/Services/CrashReport/VDLCollection.h"

#include "qem/Services/CrashReport/VDLMetricExtension.h"

std::shared_ptr<VDLSystemHealthMessage> VDLCollectedMetric::metricsSystemHealthMessageWithEventContext(
    const VDLEventContextRef& eventContext) const {
  auto message = std::make_shared<VDLSystemHealthMessage>();
  message->eventContext = eventContext;
  message->applicationState = applicationState_;
  message->lowPowerMode = lowPowerMode_;
  if (metricExtension_) message->metricExtension = metricExtension_->serialize();
  return message;
}
