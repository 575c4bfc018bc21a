// What the signalling side reports (start information or end cause, join
// marks, bandwidth ramp-up, log data) and the client information it gives
// the media-session provider.

#include <utility>

#include "app/Logging/EUKLog.h"
#include "protos/wire/call_log.pb.h"
#include "protos/wire/chat/frontend/tolvanes/log_data.pb.h"
#include "tolvaneskit/Analytics/LogIDs/BOJLogIDProviderImpl.h"
#include "tolvaneskit/Call/BOJLoksetClientDelegate.h"
#include "tolvaneskit/Categories/BOJDevice.h"
#include "tolvaneskit/Categories/BOJLocale.h"
#include "tolvaneskit/Categories/BOJVersion.h"
#include "tolvaneskit/Signaling/BOJTolvaneSignaling.h"
#include "tolvaneskit/Signaling/BOJTolvaneSignalingPrivate.h"
#include "tolvaneskit/Signaling/Reporting/BOJKvozClientInfo.h"
#include "tolvaneskit/Signaling/Rest/BOJTolvaneLoksetClient.h"

// ---- Sink of the reporter (signalling thread) ----

void BOJTolvaneSignaling::Private::reportStartInformation(const BOJStartReport& report) {
  stennic::MediaSessionInterface* session = mediaSessionPointer.load();
  if (!session) return;
  bool companion;
  {
    std::lock_guard lock(owner->mutex_);
    companion = isCompanionMode;
  }
  const StartInformation information = report.startInformation ? *report.startInformation : StartInformation();
  session->ReportStartInformation(report.startAction, report.startupEventCode, information, UtmParameter(), companion);
}

void BOJTolvaneSignaling::Private::reportEndCause(int32_t endCause) {
  if (stennic::MediaSessionInterface* session = mediaSessionPointer.load()) session->ReportEndCause(endCause);
}

void BOJTolvaneSignaling::Private::markCallStart() {
  if (analytics) analytics->markCallStart();
}

void BOJTolvaneSignaling::Private::markCallJoined() {
  if (analytics) analytics->markCallJoined();
}

void BOJTolvaneSignaling::Private::reportBandwidthReached(int32_t kbps, int32_t impression) {
  if (!analytics) return;
  analytics->reportImpression(impression);
  analytics->markBandwidthEstimateReached(kbps);
}

// ---- Reports ----

void BOJTolvaneSignaling::Private::reportLeaveReason() { reporter->reportLeaveReason(); }

void BOJTolvaneSignaling::Private::reportStartInformationNow() { reporter->reportStartInformation(); }

void BOJTolvaneSignaling::Private::maybeReportJoinSuccess() {
  if (!reporter->shouldReportJoinSuccess()) return;
  post([](BOJTolvaneSignaling& self) { self.d_->reportStartInformationNow(); }, /*skipAfterReset=*/false);
}

void BOJTolvaneSignaling::reportLogData(const chat::frontend::tolvanes::LogData& logData,
                                        const std::string& sessionID) {
  d_->post([logData, sessionID](BOJTolvaneSignaling& self) {
    if (auto* session = self.mediaSession()) session->ReportLogData(logData, sessionID);
  });
}

// ---- Client information ----

stennic::KvozClientInfo BOJTolvaneSignaling::kvozClientInfo() {
  BOJKvozClientInfoSource source;
  source.deviceModel = BOJModelVersion();
  source.systemVersion = BOJSystemVersion();
  source.longVersion = BOJLongVersionString();
  source.numericVersion = BOJClientVersion();
  source.uniqueDeviceID = BOJUniqueDeviceID();
  source.locale = BOJLocale();
  if (d_->loksetClient) {
    source.clientResource = d_->loksetClient->clientResource();
    if (auto delegate = d_->loksetClient->delegate()) source.rtcClient = delegate->rtcClient();
  }
  if (d_->logIDProvider) source.participantLogID = d_->logIDProvider->participantLogID();
  const BOJKvozClientInfo made = BOJMakeKvozClientInfo(source);

  stennic::KvozClientInfo info;
  if (made.clientVersion) info.client_version = *made.clientVersion;
  if (made.clientIdentifier) info.client_identifier = *made.clientIdentifier;
  info.language = made.locale;
  if (made.rtcClient) info.rtc_client = *made.rtcClient;
  return info;
}
