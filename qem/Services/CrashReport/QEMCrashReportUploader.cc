#include "qem/Services/CrashReport/QEMCrashReportUploader.h"

#include <curl/curl.h>

#include <mutex>

namespace {

Error uploadError(long code, std::string description) {
  return Error(kQEMCrashUploadErrorDomain, code, {{kErrorLocalizedDescriptionKey, std::move(description)}});
}

size_t appendBody(char* data, size_t size, size_t count, void* userData) {
  auto* body = static_cast<std::string*>(userData);
  constexpr size_t kMaxBody = 64 * 1024;
  const size_t length = size * count;
  if (body->size() < kMaxBody) body->append(data, std::min(length, kMaxBody - body->size()));
  return length;
}

std::string trimmed(const std::string& text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return {};
  const auto last = text.find_last_not_of(" \t\r\n");
  return text.substr(first, last - first + 1);
}

bool isHTTPEndpoint(const std::string& endpoint) {
  return endpoint.starts_with("http://") || endpoint.starts_with("https://");
}

}  // namespace

QEMCrashUploadResult QEMUploadCrashReport(const QEMCrashUploadRequest& request) {
  if (!isHTTPEndpoint(request.endpoint)) {
    return {std::nullopt, uploadError(QEMCrashUploadErrorInvalidEndpoint, "The crash upload endpoint is not http(s).")};
  }
  static std::once_flag globalInit;
  std::call_once(globalInit, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });

  CURL* curl = curl_easy_init();
  if (!curl) return {std::nullopt, uploadError(QEMCrashUploadErrorTransport, "Cannot start an HTTP transfer.")};
  curl_mime* form = curl_mime_init(curl);
  for (const auto& [key, value] : request.parameters) {
    curl_mimepart* part = curl_mime_addpart(form);
    curl_mime_name(part, key.c_str());
    curl_mime_data(part, value.data(), value.size());
  }
  curl_mimepart* file = curl_mime_addpart(form);
  curl_mime_name(file, "upload_file_minidump");
  curl_mime_filename(file, request.fileName.c_str());
  curl_mime_type(file, "application/octet-stream");
  curl_mime_data(file, request.fileContents.data(), request.fileContents.size());

  std::string body;
  char errorText[CURL_ERROR_SIZE] = {};
  curl_easy_setopt(curl, CURLOPT_URL, request.endpoint.c_str());
  curl_easy_setopt(curl, CURLOPT_MIMEPOST, form);
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT, static_cast<long>(request.timeout.count()));
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, appendBody);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
  // No "Expect: 100-continue" round trip: the reports are small.
  curl_slist* headers = curl_slist_append(nullptr, "Expect:");
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);

  QEMCrashUploadResult result;
  const CURLcode code = curl_easy_perform(curl);
  long status = 0;
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  if (code != CURLE_OK) {
    result.error = uploadError(QEMCrashUploadErrorTransport,
                               errorText[0] ? std::string(errorText) : std::string(curl_easy_strerror(code)));
  } else if (status < 200 || status > 299) {
    result.error = uploadError(QEMCrashUploadErrorHTTPStatus, "The crash server answered " + std::to_string(status) + ".")
                       .addingUserInfo("status", status);
  } else {
    result.reportID = trimmed(body);
  }
  curl_slist_free_all(headers);
  curl_mime_free(form);
  curl_easy_cleanup(curl);
  return result;
}
