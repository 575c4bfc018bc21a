#include "tolvaneskit/Analytics/Tracing/BOJFirstRemoteMediaTracerImpl.h"

#include "platform/dispatch/DispatchQueue.h"
#include "tolvaneskit/Services/BramwispManagerService/BOJLog.h"

namespace {

constexpr char kFirstRemoteMediaCanceledKey[] = "isCanceled";
constexpr char kFirstRemoteMediaJoinPathKey[] = "joinPath";

const std::map<int32_t, std::string>& BOJFirstRemoteMediaPeriodNames() {
  static const auto* names = new std::map<int32_t, std::string>{
      {1, "Vosk First Remote Audio Latency"},
      {2, "Vosk First Remote Video Latency"},
      {3, "Vosk Join Latency"},
  };
  return *names;
}

const std::map<int32_t, std::string>& BOJFirstRemoteMediaSectionNames() {
  static const auto* names = new std::map<int32_t, std::string>{
      {1, "Greenroom User Wait"},
      {2, "Missing Prerequisites User Wait"},
      {3, "Join With Knocking User Wait"},
      {4, "Join With Moderator User Wait"},
      {5, "Remote Participant Join User Wait"},
      {6, "Greenroom Open"},
      {7, "Greenroom Load"},
      {8, "Video Call View Open"},
      {9, "Video Call View Load"},
      {10, "Meeting Space Create"},
      {11, "Meeting Space Resolve"},
      {12, "Create Meeting Device"},
      {13, "Update Device to Join Meeting"},
      {14, "Set Up Media Session"},
      {15, "MEDIA_SESSION_CONNECT"},
  };
  return *names;
}

std::string BOJFirstRemoteMediaJoinPathName(int32_t path) {
  switch (path) {
    case 1:
      return "GreenroomHidden";
    case 2:
      return "GreenroomLobby";
    case 3:
      return "NewMeeting";
    default:
      return "Unknown";
  }
}

}  // namespace

BOJFirstRemoteMediaTracerImpl::BOJFirstRemoteMediaTracerImpl(std::shared_ptr<BOJTracer> tracer)
    : tracer_(tracer ? std::move(tracer) : BOJTracerNamed("Vosk")) {}

BOJFirstRemoteMediaTracerImpl::~BOJFirstRemoteMediaTracerImpl() {
  bool enabled, active;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    enabled = isEnabled_;
    active = !periods_.empty();
  }
  if (!enabled) return;
  BOJ_LOG_INFO("Dealloc tracer with hasActivePeriods: %@.", std::string(active ? "YES" : "NO"));
  cleanUp();
}

std::optional<std::string> BOJFirstRemoteMediaTracerImpl::sectionName(int32_t section) {
  auto it = BOJFirstRemoteMediaSectionNames().find(section);
  if (it == BOJFirstRemoteMediaSectionNames().end()) return std::nullopt;
  return it->second;
}

bool BOJFirstRemoteMediaTracerImpl::isEnabled() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return isEnabled_;
}

void BOJFirstRemoteMediaTracerImpl::setIsEnabled(bool enabled) {
  std::lock_guard<std::mutex> lock(mutex_);
  isEnabled_ = enabled;
}

bool BOJFirstRemoteMediaTracerImpl::mayAct() const { return isEnabled(); }

bool BOJFirstRemoteMediaTracerImpl::mayActOnMain() const {
  return isEnabled() && platform::dispatch::isMainThread();
}

void BOJFirstRemoteMediaTracerImpl::start() {
  if (!mayActOnMain()) return;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!periods_.empty()) return;
  }
  BOJ_LOG_INFO("Starting tracing periods.");
  std::map<int32_t, PeriodPtr> started;
  for (const auto& [type, name] : BOJFirstRemoteMediaPeriodNames()) started[type] = tracer_->startTracePeriod(name);
  std::lock_guard<std::mutex> lock(mutex_);
  periods_ = std::move(started);
}

void BOJFirstRemoteMediaTracerImpl::beginMainEventSection(int32_t section) {
  if (!mayActOnMain()) return;
  std::optional<std::string> name = sectionName(section);
  if (!name) return;
  std::vector<SectionPtr> toEnd;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (periods_.empty()) return;
    for (int32_t stale : {lastEventSection_, section}) {
      auto it = sections_.find(stale);
      if (it == sections_.end()) continue;
      toEnd.push_back(it->second);
      sections_.erase(it);
    }
    lastEventSection_ = 0;
  }
  BOJ_LOG_INFO("Starting main event section %@", *name);
  for (const SectionPtr& s : toEnd) s->end();
  SectionPtr begun = tracer_->beginSection(*name, 0);
  std::lock_guard<std::mutex> lock(mutex_);
  sections_[section] = std::move(begun);
  lastEventSection_ = section;
}

void BOJFirstRemoteMediaTracerImpl::beginSection(int32_t section) {
  if (!mayAct()) return;
  std::optional<std::string> name = sectionName(section);
  if (!name) return;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (periods_.empty() || sections_.count(section)) return;
    // Reserved now so that a racing begin of the same number does nothing.
    sections_[section] = nullptr;
  }
  BOJ_LOG_INFO("Starting tracing section %@.", *name);
  SectionPtr begun = tracer_->beginAsyncSection(*name, 0);
  bool endedMeanwhile;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = sections_.find(section);
    endedMeanwhile = it == sections_.end() || it->second != nullptr;
    if (!endedMeanwhile) it->second = begun;
  }
  if (endedMeanwhile) begun->end();
}

void BOJFirstRemoteMediaTracerImpl::endSection(int32_t section) {
  if (!mayAct()) return;
  std::optional<std::string> name = sectionName(section);
  if (!name) return;
  SectionPtr ended;
  bool found;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = sections_.find(section);
    found = it != sections_.end();
    if (found) {
      if (section == lastEventSection_) lastEventSection_ = 0;
      ended = it->second;
      sections_.erase(it);
    }
  }
  if (!found) {
    BOJ_LOG_INFO("Tracing section %@ never started.", *name);
    return;
  }
  BOJ_LOG_INFO("Ending tracing section %@.", *name);
  if (ended) ended->end();
}

void BOJFirstRemoteMediaTracerImpl::stopPeriod(int32_t type) {
  if (!mayActOnMain() || type == 0) return;
  PeriodPtr period;
  bool noneLeft;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = periods_.find(type);
    if (it != periods_.end()) {
      period = it->second;
      periods_.erase(it);
    }
    noneLeft = periods_.empty();
  }
  const unsigned long typeNumber = static_cast<unsigned long>(static_cast<uint32_t>(type));
  if (!period) {
    BOJ_LOG_INFO("Unable to end inactive trace period with type %lu.", typeNumber);
    return;
  }
  BOJ_LOG_INFO("Stopping trace period with type %lu.", typeNumber);
  period->stop();
  if (noneLeft) cleanUp();
}

void BOJFirstRemoteMediaTracerImpl::cancelPeriod(int32_t type) {
  if (!mayActOnMain() || type == 0) return;
  PeriodPtr period;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = periods_.find(type);
    if (it != periods_.end()) {
      period = it->second;
      periods_.erase(it);
    }
  }
  const unsigned long typeNumber = static_cast<unsigned long>(static_cast<uint32_t>(type));
  if (!period) {
    BOJ_LOG_INFO("Unable to cancel inactive trace period with type %lu.", typeNumber);
    return;
  }
  BOJ_LOG_INFO("Canceling trace period with type %lu.", typeNumber);
  period->annotateBool(true, kFirstRemoteMediaCanceledKey);
  period->stop();
}

void BOJFirstRemoteMediaTracerImpl::markJoinPath(int32_t path) {
  if (!mayActOnMain()) return;
  std::vector<PeriodPtr> running;
  bool already;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    already = hasMarkedJoinPath_;
    hasMarkedJoinPath_ = true;
    if (!already) {
      for (const auto& [type, period] : periods_) running.push_back(period);
    }
  }
  if (already) {
    BOJ_LOG_INFO("Already marked join path.");
    return;
  }
  const std::string name = BOJFirstRemoteMediaJoinPathName(path);
  for (const PeriodPtr& period : running) period->annotateString(name, kFirstRemoteMediaJoinPathKey);
  BOJ_LOG_INFO("Marked join path as %@", name);
}

void BOJFirstRemoteMediaTracerImpl::cleanUp() {
  std::map<int32_t, SectionPtr> sections;
  std::map<int32_t, PeriodPtr> periods;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    sections.swap(sections_);
    periods.swap(periods_);
    lastEventSection_ = 0;
  }
  if (sections.empty() && periods.empty()) return;
  BOJ_LOG_INFO("Tracer is being cleaned up before all traces were completed.");
  for (const auto& [number, section] : sections) {
    BOJ_LOG_INFO("Canceling tracing section %@.", sectionName(number).value_or(""));
    if (!section) continue;
    section->annotateBool(true, kFirstRemoteMediaCanceledKey);
    section->end();
  }
  for (const auto& [type, period] : periods) {
    BOJ_LOG_INFO("Canceling trace period with type %lu.", static_cast<unsigned long>(static_cast<uint32_t>(type)));
    period->annotateBool(true, kFirstRemoteMediaCanceledKey);
    period->stop();
  }
}

std::vector<int32_t> BOJFirstRemoteMediaTracerImpl::runningPeriods() const {
  std::lock_guard<std::mutex> lock(mutex_);
  std::vector<int32_t> out;
  for (const auto& [type, period] : periods_) out.push_back(type);
  return out;
}

std::vector<int32_t> BOJFirstRemoteMediaTracerImpl::openSections() const {
  std::lock_guard<std::mutex> lock(mutex_);
  std::vector<int32_t> out;
  for (const auto& [number, section] : sections_) out.push_back(number);
  return out;
}

int32_t BOJFirstRemoteMediaTracerImpl::lastEventSection() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return lastEventSection_;
}
