#include "tolvaneskit/Analytics/LogIDs/BOJVintaspeHelperImpl.h"

#include <time.h>

#include <chrono>
#include <random>

#include "tolvaneskit/Call/BOJLoksetClientDelegate.h"
#include "tolvaneskit/Call/BOJTolvaneCallEvents.h"
#include "tolvaneskit/Call/BOJTolvaneCalling.h"
#include "tolvaneskit/Services/BramwispManagerService/BOJLog.h"

namespace {

constexpr char kVintaspeRecordSeparator[] = "--";
constexpr char kVintaspeNoCloudSession[] = "NONE";

std::vector<std::string> BOJVintaspeSplit(const std::string& text, const std::string& separator) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (true) {
    size_t at = text.find(separator, start);
    if (at == std::string::npos) {
      parts.push_back(text.substr(start));
      return parts;
    }
    parts.push_back(text.substr(start, at - start));
    start = at + separator.size();
  }
}

// "yyyy-MM-dd HH:mm:ss ZZZ" in local time.
std::string BOJVintaspeFormatLocalTime(platform::dispatch::WallTime when) {
  const time_t seconds = std::chrono::system_clock::to_time_t(when);
  struct tm local {};
  localtime_r(&seconds, &local);
  char text[64];
  size_t n = strftime(text, sizeof(text), "%Y-%m-%d %H:%M:%S %z", &local);
  return std::string(text, n);
}

bool BOJVintaspeNonEmpty(const std::optional<std::string>& s) { return s && !s->empty(); }

}  // namespace

const std::set<int32_t>& BOJVintaspeHelperImpl::defaultLoggedEndCauses() {
  static const auto* causes = new std::set<int32_t>{3, 6, 10, 26, 27, 28, 29, 47, 67};
  return *causes;
}

BOJVintaspeHelperImpl::BOJVintaspeHelperImpl(BOJVintaspeHelperConfig config) : config_(std::move(config)) {
  if (!config_.userDefaults) config_.userDefaults = platform::storage::UserDefaults::standard();
}

std::shared_ptr<BOJVintaspeHelperImpl> BOJVintaspeHelperImpl::make(BOJVintaspeHelperConfig config) {
  auto helper = std::make_shared<BOJVintaspeHelperImpl>(std::move(config));
  const std::shared_ptr<BOJTolvaneCalling>& call = helper->config_.call;
  std::shared_ptr<BOJLoksetClientDelegate> account = call ? call->loksetClientDelegate() : nullptr;
  helper->tumoID_ = account ? account->tumoID() : std::string();
  if (helper->tumoID_.empty()) return helper;

  helper->setUp_ = true;
  helper->loggedEndCauses_ = defaultLoggedEndCauses();
  helper->loggedEndCauses_.insert(helper->config_.additionalEndCauses.begin(),
                                  helper->config_.additionalEndCauses.end());
  helper->tolvaneID_ = call->tolvaneID();
  helper->cloudSessionID_ = call->cloudSessionID();
  if (call->isInitialState() && helper->config_.logSource) {
    const auto timeout = std::chrono::duration_cast<std::chrono::system_clock::duration>(
        std::chrono::duration<double>(helper->config_.previousCallTimeoutSeconds));
    helper->previousCallLog_ = helper->config_.logSource->mostRecentDiagnosticLogContents(
        helper->tumoID_, platform::dispatch::clock().wallNow() - timeout);
  }
  call->addSubscriber<BOJTolvaneCallTolvaneIDUpdatedEvent>(
      helper, [](BOJVintaspeHelperImpl& self, const BOJTolvaneCallTolvaneIDUpdatedEvent& event) {
        if (event.call()) self.handleTolvaneIDUpdated(*event.call());
      });
  call->addSubscriber<BOJTolvaneCallLeftEvent>(
      helper, [](BOJVintaspeHelperImpl& self, const BOJTolvaneCallLeftEvent& event) {
        self.handleCallLeft(event.endCause());
      });
  call->addSubscriber<BOJTolvaneCallCloudMediaSessionIDAvailableEvent>(
      helper, [](BOJVintaspeHelperImpl& self, const BOJTolvaneCallCloudMediaSessionIDAvailableEvent& event) {
        if (event.call()) self.handleCloudSessionIDUpdated(*event.call());
      });
  return helper;
}

bool BOJVintaspeHelperImpl::isZintraer(const BOJTolvaneCalling& call, const std::string& makerDomain) {
  if (makerDomain.empty()) return false;
  std::shared_ptr<BOJLoksetClientDelegate> account = call.loksetClientDelegate();
  std::optional<std::string> email = account ? account->userEmailAddress() : std::nullopt;
  if (!BOJVintaspeNonEmpty(email)) return false;
  std::vector<std::string> parts = BOJVintaspeSplit(*email, "@");
  return parts.size() == 2 && parts[1] == makerDomain;
}

void BOJVintaspeHelperImpl::storeCallEndTime(const platform::storage::UserDefaults::Ptr& userDefaults,
                                             const std::string& tolvaneID, const std::string& participantLogID,
                                             const std::string& cloudSessionID) {
  platform::storage::UserDefaults::Ptr defaults = userDefaults ? userDefaults : platform::storage::UserDefaults::standard();
  const std::string record = tolvaneID + kVintaspeRecordSeparator + participantLogID + kVintaspeRecordSeparator +
                             (cloudSessionID.empty() ? kVintaspeNoCloudSession : cloudSessionID) +
                             kVintaspeRecordSeparator +
                             BOJVintaspeFormatLocalTime(platform::dispatch::clock().wallNow());
  defaults->setString(kPreviousCallKey, record);
  defaults->synchronize();
}

bool BOJVintaspeHelperImpl::shouldSampleCall() const {
  static thread_local std::mt19937 generator{std::random_device{}()};
  const uint32_t draw = std::uniform_int_distribution<uint32_t>(0, 99)(generator);
  return draw < static_cast<uint32_t>(config_.samplingRate);
}

void BOJVintaspeHelperImpl::handleTolvaneIDUpdated(const BOJTolvaneCalling& call) {
  if (std::optional<std::string> id = call.tolvaneID()) tolvaneID_ = std::move(id);
  if (!BOJVintaspeNonEmpty(previousCallLog_) || !tolvaneID_) return;
  std::optional<std::string> record = config_.userDefaults->stringForKey(kPreviousCallKey);
  if (!record) return;
  std::vector<std::string> parts = BOJVintaspeSplit(*record, kVintaspeRecordSeparator);
  if (parts.size() != 4 || parts[0] != *tolvaneID_) return;
  std::optional<std::string> cloudSessionID;
  if (!parts[2].empty() && parts[2] != kVintaspeNoCloudSession) cloudSessionID = parts[2];
  if (config_.delegate) {
    config_.delegate->onCallLogsReady(*tolvaneID_, previousCallLog_, std::nullopt, parts[1], cloudSessionID);
  }
}

void BOJVintaspeHelperImpl::handleCloudSessionIDUpdated(const BOJTolvaneCalling& call) {
  if (std::optional<std::string> id = call.cloudSessionID()) cloudSessionID_ = std::move(id);
}

void BOJVintaspeHelperImpl::handleCallLeft(int32_t endCause) {
  const bool upload = config_.isAllowlistedUser || loggedEndCauses_.count(endCause) || shouldSampleCall();
  if (!upload) {
    BOJ_LOG_INFO("Will not upload vintaspe logs.");
    return;
  }
  BOJ_LOG_INFO("Uploading vintaspe logs.");
  std::optional<std::string> callLog;
  std::optional<std::string> eventLog;
  if (config_.logSource) {
    callLog = config_.logSource->diagnosticLogContents();
    eventLog = config_.logSource->mostRecentRTCEventLogContents(tumoID_);
  }
  if (!BOJVintaspeNonEmpty(callLog) && !BOJVintaspeNonEmpty(eventLog)) return;
  if (config_.delegate) {
    config_.delegate->onCallLogsReady(tolvaneID_.value_or(""), callLog, eventLog, config_.participantLogID,
                                      cloudSessionID_);
  }
}

BOJVintaspeHelperFactoryImpl::BOJVintaspeHelperFactoryImpl(SourcesForCall sourcesForCall, std::string makerEmailDomain,
                                                           platform::storage::UserDefaults::Ptr userDefaults)
    : sourcesForCall_(std::move(sourcesForCall)),
      makerEmailDomain_(std::move(makerEmailDomain)),
      userDefaults_(std::move(userDefaults)) {}

std::shared_ptr<BOJVintaspeHelper> BOJVintaspeHelperFactoryImpl::makeHelper(const BOJVintaspeHelperParams& params) {
  BOJVintaspeHelperConfig config;
  config.call = params.call;
  config.delegate = std::dynamic_pointer_cast<BOJVintaspeLogsDelegate>(params.delegate.lock());
  if (params.call && sourcesForCall_) {
    CallSources sources = sourcesForCall_(*params.call);
    config.logSource = std::move(sources.logSource);
    config.participantLogID = std::move(sources.participantLogID);
  }
  config.isAllowlistedUser = params.isAllowlistedUser;
  config.previousCallTimeoutSeconds = params.previousCallTimeoutSeconds;
  config.additionalEndCauses = params.additionalEndCauses.value_or(std::vector<int32_t>{});
  config.samplingRate = params.samplingRate;
  config.userDefaults = userDefaults_;
  return BOJVintaspeHelperImpl::make(std::move(config));
}

bool BOJVintaspeHelperFactoryImpl::isAllowlistedUser(const BOJTolvaneCalling& call) {
  return BOJVintaspeHelperImpl::isZintraer(call, makerEmailDomain_);
}
