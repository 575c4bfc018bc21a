#include "orvandakit/VoskKitShim/Implementation/MeetingProviderImpl.h"

#include <utility>
#include <variant>

#include "app/Concurrency/ProgrammingError.h"
#include "app/Logging/EUKLog.h"
#include "app/ServiceRegistry/SRLBindingsModule.h"
#include "app/ServiceRegistry/SRLRegistry.h"
#include "app/ServiceRegistry/SRLServiceLookup.h"
#include "app/Util/EUKAccountID.h"
#include "orvandakit/VoskKitShim/Entities/ConferenceIdentifierLinks.h"
#include "orvandakit/Services/MeetingHelpers/MeetingHelperBindings.h"
#include "protos/wire/com/zintra/wolk/mediaengines/sdk/video_call_options.pb.h"
#include "protos/wire/webrtc_client_video/receive_stream_adapter/receive_stream_adapter_config.pb.h"
#include "voskkit/Usage/WDFJoinLatencyMarkReporter.h"

namespace {

// An identifier case the table has no target for joins by the empty code.
WDFMeetingJoinInfo meetingProviderFallbackJoinInfo() { return WDFMeetingJoinInfo::withCode(""); }

std::optional<std::string> meetingProviderNonEmpty(const std::string& text) {
  if (text.empty()) return std::nullopt;
  return text;
}

// Optional: a build without one of them makes meetings with the builder's
// defaults for what it would have given.
template <class API>
std::shared_ptr<API> meetingProviderLookUp(SRLRegistry& registry, const SRLScopeTagSet& tags) {
  return std::static_pointer_cast<API>(registry.internalOptionalService(&SRLAPIRecord<API>, tags));
}

}  // namespace

std::optional<WDFMeetingJoinInfo> MeetingProviderJoinInfo(const ConferenceIdentifier& identifier,
                                                          const std::optional<std::string>& meetingURL) {
  using CI = ConferenceIdentifier;
  return std::visit(
      [&](const auto& value) -> std::optional<WDFMeetingJoinInfo> {
        using T = std::decay_t<decltype(value)>;
        if constexpr (std::is_same_v<T, CI::Livestream>) {
          return WDFMeetingJoinInfo::withLivestreamID(value.id);
        } else if constexpr (std::is_same_v<T, CI::CalendarEntryJoin>) {
          // The code, never the entry's link.
          const auto& code = value.entry.meetingCode;
          if (code && !code->empty()) return WDFMeetingJoinInfo::withCode(*code);
          return meetingProviderFallbackJoinInfo();
        } else if constexpr (std::is_same_v<T, CI::IncomingRing>) {
          return WDFMeetingJoinInfo::withCode(value.code, nullptr, value.inviteID);
        } else if constexpr (std::is_same_v<T, CI::OutgoingRing>) {
          return WDFMeetingJoinInfo::withTolvanesChatGroupID(value.conversationID, value.isAudioCall);
        } else if constexpr (std::is_same_v<T, CI::MeetingCode>) {
          if (meetingURL) return WDFMeetingJoinInfo::withURL(*meetingURL, value.utmParameter);
          return WDFMeetingJoinInfo::withCode(value.code, value.utmParameter);
        } else if constexpr (std::is_same_v<T, CI::BreakoutRoom>) {
          if (meetingURL && !value.code.empty()) return WDFMeetingJoinInfo::withURL(*meetingURL);
          return meetingProviderFallbackJoinInfo();
        } else if constexpr (std::is_same_v<T, CI::LiveSharing>) {
          return WDFMeetingJoinInfo::withCode(value.code);
        } else {
          static_assert(std::is_same_v<T, CI::NewMeeting>);
          return std::nullopt;
        }
      },
      identifier.value());
}

MeetingProviderImpl::MeetingProviderImpl(Collaborators collaborators, MeetingFactory makeMeeting)
    : collaborators_(std::move(collaborators)), makeMeeting_(std::move(makeMeeting)) {}

WDFMeetingInfoBuilder MeetingProviderImpl::makeMeetingInfoBuilder(const MeetingInfo& meetingInfo,
                                                                  const ConferenceIdentifier& identifier) const {
  const auto& [backendConfig, experiments, impressionService, deviceExperiments, userExperiments] = collaborators_;
  WDFMeetingInfoBuilder builder(meetingInfo.authDelegate);
  builder.videoCallOptions = meetingInfo.videoCallOptions;
  builder.participantLogID = meetingInfo.participantLogID;
  builder.logSource = meetingInfo.logSource;
  if (backendConfig) {
    builder.lasClientEnvironment = ShardClientEnvironment(backendConfig->lasShard());
    builder.meetingsClientEnvironment = ShardClientEnvironment(backendConfig->masShard());
    builder.mediaClientEnvironment = ShardClientEnvironment(backendConfig->kvozShard());
    builder.rtcSupportEnvironment = ShardClientEnvironment(backendConfig->rtcSupportShard());
  }
  if (impressionService) builder.impressionBuffer = impressionService->impressionBuffer();
  builder.layoutInfoStats = meetingInfo.layoutInfoStats;
  if (experiments) {
    builder.pushReorderTimeout = static_cast<double>(experiments->collectionPushReorderTimeoutSeconds());
    builder.isTerminateMeetingFromFatalRPCErrorEnabled = experiments->isTerminateMeetingFromFatalRPCEnabled();
  }
  builder.useManualVideoCaptureSetup = meetingInfo.useManualVideoCaptureSetup;
  if (experiments) {
    builder.isFirstRemoteMediaTracingEnabled = experiments->isFirstRemoteMediaTracingEnabled();
    builder.isSingleCaptureSessionEnabled = experiments->isSingleCaptureSessionEnabled();
  }
  builder.startAction = ConferenceIdentifierJoinSourceLogValue(identifier);
  builder.meetingTokenFromLastMeeting = meetingProviderNonEmpty(meetingInfo.meetingTokenFromLastMeeting);
  builder.uuidPerAppInstall = meetingProviderNonEmpty(meetingInfo.uuidPerAppInstall);
  if (experiments) {
    builder.isClientSideEncryptionEnabled = experiments->isClientSideEncryptionEnabled();
    builder.arePronounsMilestone1Enabled = experiments->arePronounsMilestone1Enabled();
  }
  builder.areClientSidePronounsEnabled = meetingInfo.areClientSidePronounsEnabled;
  if (deviceExperiments) {
    builder.canJoinViewerEnabledMeeting = deviceExperiments->isJoinViewerEnabledMeetingEnabled();
    builder.canJoinAsPassiveViewer = deviceExperiments->isJoiningAsPassiveViewerEnabled();
  }
  builder.isSyncOptimizationEnabled = true;
  builder.allowVideoWhenAppIsInactive = meetingInfo.allowVideoWhenAppIsInactive;
  if (experiments) builder.videoPauseDetectionTime = experiments->videoPauseDetectionTime();
  if (meetingInfo.videoCallOptions) {
    builder.useSeparateNetworkThread = meetingInfo.videoCallOptions->use_separate_network_thread();
    builder.maxViewRequestSize = meetingInfo.videoCallOptions->max_view_request_size();
  }
  if (experiments) {
    builder.useInjectableVideoEncoders = experiments->isInjectableVideoEncodersEnabled();
    builder.useInjectableVideoDecoders = experiments->isInjectableVideoDecodersEnabled();
  }
  builder.hevcShouldTriggerFallbackForDebug = meetingInfo.shouldTriggerFallbackForDebug;
  if (deviceExperiments) {
    builder.hevcLimiterDeltaThreshold = deviceExperiments->hevcLimiterDeltaThreshold();
    builder.hevcLimiterTimeInterval = deviceExperiments->hevcLimiterTimeInterval();
  }
  if (experiments) {
    builder.useMetalRenderer = experiments->isMetalRendererEnabled();
    // Only the back end's stream adapter batches view requests.
    auto adapter = experiments->receiveStreamAdapterConfig();
    builder.shouldBatchViewRequests = adapter && adapter->has_backend();
    builder.enableThreadInfoLogging = experiments->isThreadInfoLoggingEnabled();
    builder.useRGBPixelBufferForRemoteVideo = experiments->useRGBPixelBufferForRemoteVideoEnabled();
  }
  if (userExperiments) builder.isAckFallbackEnabled = userExperiments->isAckFallbackEnabled();
  if (deviceExperiments) {
    builder.isVoskLiveEnabled = deviceExperiments->isVoskLiveEnabled();
    builder.isServerSideInitialRemoteMediaStateEnabled =
        deviceExperiments->isServerSideInitialRemoteMediaStateEnabled();
    builder.retryPolicy = WDFRequestRetryPolicy(deviceExperiments->rpcRetryMaxAttempts(),
                                                deviceExperiments->rpcRetryInitialDelaySeconds(),
                                                static_cast<float>(deviceExperiments->rpcRetryExponent()));
  }
  return builder;
}

std::shared_ptr<Meeting> MeetingProviderImpl::makeMeeting(
    const MeetingInfo& meetingInfo, const ConferenceIdentifier& conferenceIdentifier,
    std::shared_ptr<WDFJoinLatencyMarkReporter> joinLatencyMarkReporter) {
  VoskKitMeetingParams params;
  params.joinInfo = MeetingProviderJoinInfo(conferenceIdentifier, ConferenceIdentifierMeetingLink(conferenceIdentifier));
  params.meetingInfo = makeMeetingInfoBuilder(meetingInfo, conferenceIdentifier).build();
  params.delegate = meetingInfo.meetingDelegate;
  params.experiments = collaborators_.experiments;
  params.joinLatencyMarkReporter = std::move(joinLatencyMarkReporter);
  auto meeting = makeMeeting_ ? makeMeeting_(std::move(params)) : nullptr;
  if (!meeting) {
    EUK_LOG_ERROR("MeetingProviderImpl: No meeting could be made.");
    return nullptr;
  }
  // Every meeting forwards the call's events, one joining by the empty code
  // too: its subscribers would otherwise wait for events that never come.
  meeting->forwardCallEvents();
  return meeting;
}

MeetingProviderImpl::MeetingFactory MeetingProviderImpl::registryMeetingFactory(SRLRegistry& registry) {
  auto dependencies = WDFMeetingHelperDependencies(registry);
  return [dependencies](VoskKitMeetingParams params) -> std::shared_ptr<MeetingInternal> {
    if (!dependencies) {
      EUK_LOG_ERROR("MeetingProviderImpl: No meeting dependencies are bound; no meeting.");
      return nullptr;
    }
    params.dependencies = dependencies;
    return VoskKitMeeting::make(std::move(params));
  };
}

std::shared_ptr<MeetingProviderImpl> MeetingProviderImplMakeForScope(SRLRegistry& registry,
                                                                     const SRLScopeTagRef& tag0) {
  auto accountID = std::dynamic_pointer_cast<const EUKAccountID>(tag0);
  if (!accountID) vantrel::fatalProgrammingError("accountID is required to construct MeetingProviderImpl");
  const SRLScopeTagSet accountTags = SRLScopeTagSetCreateWithOneTag(accountID);
  MeetingProviderImpl::Collaborators collaborators;
  collaborators.backendConfig = meetingProviderLookUp<BackendConfig>(registry, accountTags);
  collaborators.experiments = meetingProviderLookUp<TUOExperimentsService>(registry, accountTags);
  collaborators.impressionService = meetingProviderLookUp<ImpressionService>(registry, accountTags);
  collaborators.deviceExperiments = meetingProviderLookUp<TUODeviceExperimentsService>(registry, {});
  collaborators.userExperiments = meetingProviderLookUp<TUOUserExperimentsService>(registry, accountTags);
  return std::make_shared<MeetingProviderImpl>(std::move(collaborators),
                                               MeetingProviderImpl::registryMeetingFactory(registry));
}

std::shared_ptr<MeetingProvider> SRLRegistryResolveMeetingProvider(const SRLScopeTagRef& accountID) {
  if (!accountID) vantrel::fatalProgrammingError("MeetingProvider lookup without an account id.");
  auto provider = SRLService<MeetingProvider>(accountID);
  if (!provider) vantrel::fatalProgrammingError("The bound MeetingProvider_API service is no MeetingProvider.");
  return provider;
}

void TUOAddMeetingProviderBindings(SRLBindingsModuleBuilder& builder) {
  builder.bind<MeetingProvider, MeetingProviderImpl>();
}
