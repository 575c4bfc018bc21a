#include "orvandakit/Services/ImpressionService/API/ImpressionServiceReporterType.h"

#include "orvandakit/Common/Log/OrvandaLog.h"

std::shared_ptr<ImpressionReporter> ImpressionReporterPreferring(
    const std::vector<ImpressionServiceReporterType>& preferences, const ImpressionReporterCandidates& candidates) {
  for (ImpressionServiceReporterType type : preferences) {
    switch (type) {
      case ImpressionServiceReporterType::greenRoom:
        if (candidates.greenRoom) return candidates.greenRoom;
        break;
      case ImpressionServiceReporterType::ongoingCall:
        if (candidates.ongoingCall) return candidates.ongoingCall;
        break;
      case ImpressionServiceReporterType::defaultReporter:
        return candidates.defaultReporter;
    }
  }
  orvandakit::Log::assertResumable("ImpressionService: Preferred impression repoter types not found.");
  return candidates.defaultReporter;
}
