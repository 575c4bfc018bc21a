#include "qem/Services/Feedback/QEMFeedbackReport.h"

#include <algorithm>

#include "qem/Services/Host/TabBarNavigation/QEMHostTab.h"

namespace {

std::string keyForGuest(int32_t appID, const std::string& name, const std::string& key) {
  return appID == 0 ? key : name + "." + key;
}

// |budget| less |used|, never below zero.
uint64_t reduced(uint64_t budget, uint64_t used) { return used >= budget ? 0 : budget - used; }

uint64_t attachLogs(MWFeedbackServiceConfiguration& configuration, const std::map<std::string, QEMFeedbackBytes>& logs,
                    const char* prefix) {
  uint64_t attached = 0;
  for (const auto& [key, data] : logs) {
    attached += data.size();
    configuration.setProductSpecificBinaryData(data, std::string(prefix) + key + ".gz", "text/plain");
  }
  return attached;
}

}  // namespace

std::string QEMFeedbackGuestAppName(int64_t guestAppIdentifier) { return QEMGuestAppName(guestAppIdentifier); }

std::string QEMFeedbackUserTypeName(int64_t userType) {
  switch (userType) {
    case 1: return "zintrar";
    case 2: return "pomrik";
    case 3:
    case 4: return "consumer";
    default: return "unknown";
  }
}

uint64_t QEMPopulateFeedbackConfig(MWFeedbackServiceConfiguration& configuration,
                                   const std::vector<std::shared_ptr<QEMGuestFeedbackAppData>>& appData) {
  std::vector<std::string> lines;
  uint64_t added = 0;
  uint64_t binaryTotal = 0;
  bool truncated = false;
  for (const auto& entry : appData) {
    if (!entry) continue;
    const std::string name = QEMFeedbackGuestAppName(entry->appID());
    const auto& data = entry->feedbackData();
    lines.push_back(name + " --- starting.");
    std::string clientLog = data ? data->clientLog : std::string();
    if (clientLog.size() > kQEMFeedbackClientLogLimit) {
      lines.push_back("Log was truncated, longer than 1MB\n");
      clientLog.resize(kQEMFeedbackClientLogLimit);
    }
    added += clientLog.size();
    lines.push_back(std::move(clientLog));
    lines.push_back("\n" + name + " --- ending.\n");
    if (data) {
      for (const auto& [key, value] : data->stringData) {
        configuration.setProductSpecificValue(value, keyForGuest(entry->appID(), name, key));
      }
      for (const auto& [key, value] : data->binaryData) {
        const auto* bytes = std::any_cast<QEMFeedbackBytes>(&value);
        if (!bytes) continue;
        if (binaryTotal + bytes->size() > kQEMFeedbackBinaryDataLimit) {
          truncated = true;
          continue;
        }
        binaryTotal += bytes->size();
        added += bytes->size();
        configuration.setProductSpecificBinaryData(*bytes, keyForGuest(entry->appID(), name, key));
      }
    }
    if (truncated) lines.push_back("PSD data was truncated, longer than 4MB\n");
  }
  std::string systemLogs;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i) systemLogs += "\n";
    systemLogs += lines[i];
  }
  configuration.setSystemLogs(std::move(systemLogs));
  return added;
}

std::shared_ptr<MWFeedbackServiceConfiguration> QEMBuildFeedbackConfiguration(const QEMFeedbackReportInputs& inputs) {
  auto configuration = std::make_shared<MWFeedbackServiceConfiguration>();
  configuration->setStartDate(inputs.now);
  configuration->configureDefaultAppBar();
  configuration->setSsoService(inputs.ssoService);
  const bool hasSuffix = inputs.reportTagSuffix && !inputs.reportTagSuffix->empty();
  configuration->setCategoryTag(hasSuffix ? inputs.reportTag + "." + *inputs.reportTagSuffix : inputs.reportTag);
  if (inputs.darkInterface) configuration->setColorTheme(1);
  if (inputs.dxpGenerator) inputs.dxpGenerator->setProductSpecificDataForConfig(*configuration);

  uint64_t budget = kQEMFeedbackSizeBudget;
  if (inputs.screenshot) {
    configuration->setScreenshot(inputs.screenshot);
    budget = reduced(budget, inputs.screenshotJPEGSize);
  }
  budget = reduced(budget, QEMPopulateFeedbackConfig(*configuration, inputs.appData));
  if (inputs.logArchives) {
    budget = reduced(budget, attachLogs(*configuration, inputs.logArchives->compressedJavaLogsForWithMaxLength(budget / 2),
                                        "QemJavaLogs_"));
    attachLogs(*configuration, inputs.logArchives->compressedClientLogsWithMaxLength(budget), "QemClientLogs_");
  }

  if (!inputs.deviceIdentifier.empty()) {
    configuration->setProductSpecificValue(inputs.deviceIdentifier, "com.zintra.qem.deviceId");
  }
  if (inputs.mostRecentCrashID) {
    configuration->setProductSpecificValue(*inputs.mostRecentCrashID, "com.zintra.qem.mostRecentCrashID");
  }
  configuration->setProductSpecificValue(QEMFeedbackUserTypeName(inputs.userType), "com.zintra.qem.userType");
  configuration->setProductSpecificValue(inputs.buildType, "com.zintra.qem.buildType");
  configuration->setProductSpecificValue(QEMFeedbackGuestAppName(inputs.guestAppIdentifier),
                                         "com.zintra.qem.activeGuestApplication");
  for (const auto& [key, value] : inputs.productSpecificValues) configuration->setProductSpecificValue(value, key);
  return configuration;
}
