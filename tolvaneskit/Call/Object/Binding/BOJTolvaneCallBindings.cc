#include "tolvaneskit/Call/Object/Binding/BOJTolvaneCallBindings.h"

#include <utility>

#include "app/ServiceRegistry/SRLBindingsModule.h"
#include "tolvaneskit/Call/Object/BOJTolvaneCall.h"

WDFMeetingDependenciesFactoryImpl::CallMaker BOJTolvaneCallMaker() {
  return [](const BOJTolvaneCallInfo& callInfo, std::shared_ptr<BOJLoksetClientDelegate> authDelegate,
            std::shared_ptr<BOJJoinLatencyMarkReporter> markReporter, std::shared_ptr<BOJFirstRemoteMediaTracer> tracer,
            std::shared_ptr<BOJVideoCapture> videoCapture, std::shared_ptr<BOJAudioCapture> audioCapture,
            int32_t logSource) -> std::shared_ptr<BOJTolvaneCalling> {
    return BOJTolvaneCall::make(callInfo, std::move(authDelegate), std::move(markReporter), std::move(tracer),
                                std::move(videoCapture), std::move(audioCapture), logSource);
  };
}

void BOJAddTolvaneCallBindings(SRLBindingsModuleBuilder& builder) {
  builder.bind<WDFMeetingDependenciesFactory, BOJMeetingDependenciesFactory>();
}
