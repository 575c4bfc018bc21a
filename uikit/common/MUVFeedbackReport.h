#pragma once

// The parts of a feedback report the system-logs screen reads: binary
// attachments by name and an optional log text. The feedback library owns
// the full report.

#include <map>
#include <string>

struct MUVFeedbackReport {
  std::map<std::string, std::string> productSpecificBinaryData;  // name -> bytes
  bool hasLogContents = false;
  std::string logContents;
};
