#pragma once

#include <chrono>
#include <map>
#include <optional>
#include <string>

#include "app/Async/Error.h"

inline constexpr const char* kQEMCrashUploadErrorDomain = "com.zintra.qem.QEMCrashReportUploader";
enum QEMCrashUploadErrorCode : long {
  QEMCrashUploadErrorInvalidEndpoint = 1,
  QEMCrashUploadErrorTransport = 2,
  QEMCrashUploadErrorHTTPStatus = 3,
};

// One report upload: a multipart POST of the parameters as form fields and
// the report file as "upload_file_minidump".
struct QEMCrashUploadRequest {
  std::string endpoint;
  std::map<std::string, std::string> parameters;
  std::string fileName;
  std::string fileContents;
  std::chrono::seconds timeout = std::chrono::seconds(30);
};

struct QEMCrashUploadResult {
  // The server's id of the stored report (its response body, trimmed).
  std::optional<std::string> reportID;
  std::optional<Error> error;
};

// Sends the request and waits for the answer. Only http and https endpoints
// are used; redirects are not followed.
QEMCrashUploadResult QEMUploadCrashReport(const QEMCrashUploadRequest& request);
