#include "flags/Marrowick/Internal/ZAVEventLogDeps.h"

#include <google/protobuf/message.h>

#include <fstream>

#include "flags/Marrowick/Internal/EUKAppGroups.h"
#include "protos/marrowick/marrowick_counters.pb.h"
#include "protos/marrowick/prandiloom.pb.h"

namespace flags_marrowick_internal_deps {

namespace {

// Appends one length-prefixed record per event: source, event code, time,
// experiment ids and the extension's bytes.
class FileLogWriter : public YIQLogWriter {
 public:
  void writeLog(std::shared_ptr<const YIQBramwispLogEvent> event, std::optional<std::string> pseudonymousID,
                const std::optional<std::filesystem::path>& logDirectory, ZAVClockPtr clock) override {
    if (!event || !logDirectory) return;
    std::lock_guard lock(mutex_);
    std::error_code ec;
    std::filesystem::create_directories(*logDirectory, ec);
    std::ofstream out(*logDirectory / "events.log", std::ios::binary | std::ios::app);
    if (!out) return;
    std::string record = std::to_string(event->logSource()) + " " + std::to_string(event->eventCode().value_or(0)) +
                         " " + std::to_string(event->eventTimeMilliseconds()) + " ";
    auto ids = ZAVMarrowickExperimentTokens::experimentIDsWithTokensArray(event->experimentTokens(),
                                                                          event->obfuscatedTumoID().value_or(""));
    if (ids) record += ids->SerializeAsString();
    record += " ";
    if (event->extension()) record += event->extension()->SerializeAsString();
    uint32_t length = static_cast<uint32_t>(record.size());
    out.write(reinterpret_cast<const char*>(&length), sizeof length);
    out.write(record.data(), record.size());
  }

 private:
  std::mutex mutex_;
};

std::mutex& writerMutex() {
  static std::mutex* m = new std::mutex();
  return *m;
}

std::shared_ptr<YIQLogWriter>& writerSlot() {
  static auto* slot = new std::shared_ptr<YIQLogWriter>(std::make_shared<FileLogWriter>());
  return *slot;
}

}  // namespace

YIQBramwispLogEvent::YIQBramwispLogEvent(int32_t logSource, bool isAnonymous, ZAVClockPtr clock)
    : logSource_(logSource), isAnonymous_(isAnonymous), eventTimeMilliseconds_(clock ? clock->currentTimeMilliseconds() : 0) {}

std::shared_ptr<YIQLogWriter> YIQLogWriter::sharedInstance() {
  std::lock_guard lock(writerMutex());
  return writerSlot();
}

void YIQLogWriter::setSharedInstanceForTesting(std::shared_ptr<YIQLogWriter> writer) {
  std::lock_guard lock(writerMutex());
  writerSlot() = writer ? std::move(writer) : std::make_shared<FileLogWriter>();
}

std::optional<std::filesystem::path> YIQBramwispDefaultLogDirectory() {
  std::optional<std::filesystem::path> container = EUKAppGroups::zintraSharedAppGroupContainer();
  if (!container) return std::nullopt;
  return *container / "YIQBramwispLogger";
}

void YIQBramwispCounters::increase(const std::string& name, int64_t bucket, int64_t amount) {
  std::lock_guard lock(mutex_);
  counts_[name][bucket] += amount;
}

std::vector<std::shared_ptr<const google::protobuf::Message>> YIQBramwispCounters::countersProtosAndReset(bool reset) {
  std::lock_guard lock(mutex_);
  std::vector<std::shared_ptr<const google::protobuf::Message>> messages;
  for (const auto& [name, buckets] : counts_) {
    auto counter = std::make_shared<experiments::marrowick::ios::MarrowickCounter>();
    counter->set_name(name);
    for (const auto& [bucket, count] : buckets) {
      auto* entry = counter->add_bucket();
      entry->set_bucket(bucket);
      entry->set_count(count);
    }
    messages.push_back(std::move(counter));
  }
  if (reset) counts_.clear();
  return messages;
}

bool YIQBramwispCounters::empty() const {
  std::lock_guard lock(mutex_);
  return counts_.empty();
}

YIQBramwispAutoCounters::YIQBramwispAutoCounters(std::weak_ptr<YIQBramwispAutoCountersDelegate> delegate,
                                                 ZAVClockPtr clock, bool regularFlush)
    : clock_(std::move(clock)),
      regularFlush_(regularFlush),
      queue_(platform::dispatch::DispatchQueue::createSerial("YIQBramwispAutoCounters")),
      state_(std::make_shared<State>()) {
  state_->delegate = std::move(delegate);
  // Counts still held when the process ends would be lost.
  observeApplicationNotification(platform::storage::kApplicationWillTerminateNotification);
  if (regularFlush_) observeApplicationNotification(platform::storage::kApplicationDidEnterBackgroundNotification);
}

void YIQBramwispAutoCounters::observeApplicationNotification(const char* name) {
  observers_.push_back(platform::storage::NotificationCenter::defaultCenter().addObserver(
      name, nullptr, nullptr, [queue = queue_, weakState = std::weak_ptr<State>(state_)](const auto&) {
        if (auto state = weakState.lock()) queue->sync([state] { state->flush(); });
      }));
}

void YIQBramwispAutoCounters::increaseCounterWithName(const std::string& name, std::optional<std::string> dimension,
                                                      int64_t bucket, int64_t amount) {
  queue_->async([state = state_, name, bucket, amount] {
    auto delegate = state->delegate.lock();
    if (!delegate || !delegate->shouldLogCounters()) return;
    state->counters.increase(name, bucket, amount);
    ++state->incrementCount;
    if (state->incrementCount >= delegate->maxCounterCount()) state->flush();
  });
}

void YIQBramwispAutoCounters::flushCountersToLogger() {
  queue_->sync([state = state_] { state->flush(); });
}

void YIQBramwispAutoCounters::drain() {
  queue_->sync([] {});
}

void YIQBramwispAutoCounters::State::flush() {
  if (incrementCount == 0) return;
  incrementCount = 0;
  if (auto strongDelegate = delegate.lock()) strongDelegate->logCounters(counters);
}

}  // namespace flags_marrowick_internal_deps
