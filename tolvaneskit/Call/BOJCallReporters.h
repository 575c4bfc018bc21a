#pragma once

// The call kit's telemetry seams that the meeting model holds: the
// recent-impression buffer, the join-latency mark reporter, the first remote
// media tracer, the usage-log manager and the call diagnostics helper, plus
// the opaque statistics sources the meeting only passes on to the call.
// Threading: the reporters may be called from any queue; they post their
// work to the kit's statistics queue themselves. Nothing here fails.

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace chat::logging {
class TolvaneLogEntry;
class TolvaneLogRequest;
}  // namespace chat::logging

class BOJTolvaneCalling;

// Remembers the latest impression types of a call (for diagnostics).
class BOJImpressionBuffer {
 public:
  virtual ~BOJImpressionBuffer() = default;
  virtual void storeImpression(int32_t impressionType) = 0;
};

// Collects join-latency marks (values of the mark-id enum) and sends them as
// one timing entry; a repeated or zero mark is ignored.
class BOJJoinLatencyMarkReporter {
 public:
  virtual ~BOJJoinLatencyMarkReporter() = default;
  virtual void addMark(int32_t markId) = 0;
  virtual void sendReport() = 0;
};

// Traces the road to the first remote media in numbered sections.
// Sections used by the meeting: 3 knocking, 4 waiting, 10 space create,
// 11 space resolve; join path 3 marks a new meeting.
class BOJFirstRemoteMediaTracer {
 public:
  virtual ~BOJFirstRemoteMediaTracer() = default;
  virtual bool isEnabled() const = 0;
  virtual void markJoinPath(int32_t path) = 0;
  virtual void beginSection(int32_t section) = 0;
  virtual void endSection(int32_t section) = 0;
};

class BOJBramwispManagerDelegate {
 public:
  virtual ~BOJBramwispManagerDelegate() = default;
  virtual void onTolvaneLogEntryPrepared(chat::logging::TolvaneLogEntry& entry) = 0;
};

// The call's usage-log manager.
class BOJBramwispManager {
 public:
  virtual ~BOJBramwispManager() = default;
  virtual void logTolvaneLogRequest(const chat::logging::TolvaneLogRequest& request) = 0;
  // A new request with the client and call identifiers filled in.
  virtual std::unique_ptr<chat::logging::TolvaneLogRequest> defaultLogRequest() = 0;
  // Held weakly.
  virtual void setDelegate(std::weak_ptr<BOJBramwispManagerDelegate> delegate) = 0;
};

// Opaque statistics sources handed through to the call.
class BOJLayoutInfoStats {
 public:
  virtual ~BOJLayoutInfoStats() = default;
};
class BOJLiveSharingStatsProvider {
 public:
  virtual ~BOJLiveSharingStatsProvider() = default;
};

// The call-diagnostics log uploader of one call, and what it asks its owner.
class BOJVintaspeDelegate {
 public:
  virtual ~BOJVintaspeDelegate() = default;
};
class BOJVintaspeHelper {
 public:
  virtual ~BOJVintaspeHelper() = default;
};

struct BOJVintaspeHelperParams {
  std::shared_ptr<BOJTolvaneCalling> call;
  std::weak_ptr<BOJVintaspeDelegate> delegate;
  bool isAllowlistedUser = false;
  double previousCallTimeoutSeconds = 0;
  std::optional<std::vector<int32_t>> additionalEndCauses;
  int32_t samplingRate = 0;
};

// Makes diagnostics helpers; bound by the call kit, faked by tests.
class BOJVintaspeHelperFactory {
 public:
  virtual ~BOJVintaspeHelperFactory() = default;
  virtual std::shared_ptr<BOJVintaspeHelper> makeHelper(const BOJVintaspeHelperParams& params) = 0;
  // The allow-list test on the call's account.
  virtual bool isAllowlistedUser(const BOJTolvaneCalling& call) = 0;
};
