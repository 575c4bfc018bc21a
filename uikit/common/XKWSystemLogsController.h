#pragma once

// Prepares the feedback report's logs for the system-logs screen: every
// binary attachment as text (".gz" ones inflated first) and the report's log
// text under its label, by display name.
//
// An attachment that cannot be shown as text (bad compressed data, more than
// kMaximumInflatedBytes once inflated, or not UTF-8) stays listed with a
// line naming it and its size, so the user still sees it is attached.

#include <cstddef>
#include <map>
#include <memory>
#include <string>

#include "uikit/common/MUVFeedbackReport.h"

class XKWSystemLogsController {
 public:
  static constexpr size_t kMaximumInflatedBytes = 16 * 1024 * 1024;

  XKWSystemLogsController(std::shared_ptr<const MUVFeedbackReport> feedbackReport, std::string emailAddress);

  std::map<std::string, std::string> binarySystemLogs() const;

 private:
  const std::shared_ptr<const MUVFeedbackReport> feedbackReport_;
  const std::string emailAddress_;
};

// The placeholder text of an attachment that cannot be shown.
std::string XKWUnreadableAttachmentText(const std::string& name, size_t byteCount);
