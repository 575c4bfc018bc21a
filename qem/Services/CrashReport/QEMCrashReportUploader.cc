#include "qem/Services/CrashReport/QEMCrashReportUploader.h"

#include <algorithm>
#include <string_view>
#include <variant>

#include "platform/network/CurlClient.h"

namespace {

// The server answers with a short report id; more is never kept.
constexpr size_t kQEMCrashUploadMaxBody = 64 * 1024;

Error uploadError(long code, std::string description) {
  return Error(kQEMCrashUploadErrorDomain, code, {{kErrorLocalizedDescriptionKey, std::move(description)}});
}

std::string trimmed(const std::string& text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return {};
  const auto last = text.find_last_not_of(" \t\r\n");
  return text.substr(first, last - first + 1);
}

}  // namespace

QEMCrashUploadResult QEMUploadCrashReport(const QEMCrashUploadRequest& request) {
  platform::network::CurlRequest upload;
  upload.method = "POST";
  upload.url = request.endpoint;
  for (const auto& [key, value] : request.parameters) {
    upload.form.push_back(platform::network::CurlFormPart::field(key, value));
  }
  upload.form.push_back(platform::network::CurlFormPart::file("upload_file_minidump", request.fileName,
                                                              request.fileContents, "application/octet-stream"));
  upload.timeout = request.timeout;
  std::string body;
  upload.onBody = [&body](std::string_view chunk) {
    if (body.size() < kQEMCrashUploadMaxBody) body.append(chunk.substr(0, kQEMCrashUploadMaxBody - body.size()));
    return true;
  };

  platform::network::CurlResult result = platform::network::CurlClient::send(std::move(upload));
  if (const auto* error = std::get_if<platform::network::CurlError>(&result)) {
    if (error->kind == platform::network::CurlError::kUnsupportedUrl) {
      return {std::nullopt,
              uploadError(QEMCrashUploadErrorInvalidEndpoint, "The crash upload endpoint is not http(s).")};
    }
    return {std::nullopt, uploadError(QEMCrashUploadErrorTransport, error->message)};
  }
  const long status = std::get<platform::network::CurlResponse>(result).status;
  if (status < 200 || status > 299) {
    return {std::nullopt,
            uploadError(QEMCrashUploadErrorHTTPStatus, "The crash server answered " + std::to_string(status) + ".")
                .addingUserInfo("status", status)};
  }
  return {trimmed(body), std::nullopt};
}
