#include "platform/network/CurlClient.h"

#include <algorithm>
#include <cctype>
#include <mutex>
#include <utility>

namespace platform::network {

namespace {

std::string curlProtocolList(const std::vector<std::string>& schemes) {
  std::string list;
  for (const auto& scheme : schemes) {
    if (!list.empty()) list += ',';
    list += scheme;
  }
  return list;
}

// The lower-cased scheme of "scheme:...", if the text starts with one.
std::optional<std::string> curlSchemeOf(std::string_view url) {
  const auto colon = url.find(':');
  if (colon == std::string_view::npos || colon == 0 || !std::isalpha(static_cast<unsigned char>(url[0]))) {
    return std::nullopt;
  }
  std::string scheme;
  for (char c : url.substr(0, colon)) {
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.') return std::nullopt;
    scheme += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return scheme;
}

std::string_view curlTrimmed(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t\r\n");
  return text.substr(first, last - first + 1);
}

}  // namespace

CurlClient::CurlClient(CurlRequest request) : request_(std::move(request)) {}

CurlClient::~CurlClient() {
  if (easy_) curl_easy_cleanup(easy_);
  if (mime_) curl_mime_free(mime_);
  if (headerList_) curl_slist_free_all(headerList_);
}

void CurlClient::initializeLibrary() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

CurlResult CurlClient::send(CurlRequest request) {
  CurlClient client(std::move(request));
  if (auto error = client.prepare()) return *error;
  return client.perform();
}

std::optional<CurlError> CurlClient::prepare() {
  // The URL is checked here too: libcurl would try a schemeless URL as http.
  const auto scheme = curlSchemeOf(request_.url);
  if (!scheme) {
    return CurlError{CurlError::kUnsupportedUrl, CURLE_URL_MALFORMAT, "Not an absolute URL: " + request_.url};
  }
  const auto& allowed = request_.allowedSchemes;
  if (std::find(allowed.begin(), allowed.end(), *scheme) == allowed.end()) {
    return CurlError{CurlError::kUnsupportedUrl, CURLE_UNSUPPORTED_PROTOCOL,
                     "The scheme \"" + *scheme + "\" is not allowed: " + request_.url};
  }
  if (!Url::parse(request_.url)) {
    return CurlError{CurlError::kUnsupportedUrl, CURLE_URL_MALFORMAT, "Not an absolute URL: " + request_.url};
  }

  initializeLibrary();
  easy_ = curl_easy_init();
  if (!easy_) return CurlError{CurlError::kTransport, CURLE_FAILED_INIT, "The transfer could not start"};

  for (const auto& [name, value] : request_.headers.fields()) {
    // "Name;" is libcurl's way to send a field with an empty value.
    headerList_ = curl_slist_append(headerList_, (value.empty() ? name + ";" : name + ": " + value).c_str());
  }
  headerList_ = curl_slist_append(headerList_, "Expect:");

  const std::string protocols = curlProtocolList(allowed);
  curl_easy_setopt(easy_, CURLOPT_URL, request_.url.c_str());
  curl_easy_setopt(easy_, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy_, CURLOPT_PROTOCOLS_STR, protocols.c_str());
  curl_easy_setopt(easy_, CURLOPT_REDIR_PROTOCOLS_STR, protocols.c_str());
  if (request_.maximumRedirects > 0) {
    curl_easy_setopt(easy_, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy_, CURLOPT_MAXREDIRS, request_.maximumRedirects);
  }
  if (request_.acceptEncoding) curl_easy_setopt(easy_, CURLOPT_ACCEPT_ENCODING, "");
  if (request_.timeout.count() > 0) {
    curl_easy_setopt(easy_, CURLOPT_TIMEOUT_MS, static_cast<long>(request_.timeout.count()));
  }
  if (request_.connectTimeout.count() > 0) {
    curl_easy_setopt(easy_, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(request_.connectTimeout.count()));
  }
  if (request_.stallTimeout.count() > 0) {
    curl_easy_setopt(easy_, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(easy_, CURLOPT_LOW_SPEED_TIME, static_cast<long>(request_.stallTimeout.count()));
  }
  curl_easy_setopt(easy_, CURLOPT_ERRORBUFFER, errorBuffer_);
  curl_easy_setopt(easy_, CURLOPT_HTTPHEADER, headerList_);
  curl_easy_setopt(easy_, CURLOPT_WRITEFUNCTION, &CurlClient::writeCallback);
  curl_easy_setopt(easy_, CURLOPT_WRITEDATA, this);
  curl_easy_setopt(easy_, CURLOPT_HEADERFUNCTION, &CurlClient::headerCallback);
  curl_easy_setopt(easy_, CURLOPT_HEADERDATA, this);

  // The method libcurl picks from the options; any other is named.
  std::string impliedMethod = "GET";
  if (request_.method == "HEAD") {
    curl_easy_setopt(easy_, CURLOPT_NOBODY, 1L);
    impliedMethod = "HEAD";
  } else if (!request_.form.empty()) {
    mime_ = curl_mime_init(easy_);
    for (const auto& field : request_.form) {
      curl_mimepart* part = curl_mime_addpart(mime_);
      curl_mime_name(part, field.name.c_str());
      curl_mime_data(part, field.data.data(), field.data.size());
      if (field.fileName) curl_mime_filename(part, field.fileName->c_str());
      if (!field.contentType.empty()) curl_mime_type(part, field.contentType.c_str());
    }
    curl_easy_setopt(easy_, CURLOPT_MIMEPOST, mime_);
    impliedMethod = "POST";
  } else if (!request_.body.empty() || request_.method == "POST") {
    curl_easy_setopt(easy_, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request_.body.size()));
    curl_easy_setopt(easy_, CURLOPT_POSTFIELDS, request_.body.data());
    impliedMethod = "POST";
  }
  if (request_.method != impliedMethod) curl_easy_setopt(easy_, CURLOPT_CUSTOMREQUEST, request_.method.c_str());
  return std::nullopt;
}

CurlResult CurlClient::perform() {
  if (!easy_) return CurlError{CurlError::kTransport, CURLE_FAILED_INIT, "The transfer was not prepared"};
  return finish(curl_easy_perform(easy_));
}

CurlResult CurlClient::finish(CURLcode code) {
  if (tooLarge_) {
    return CurlError{CurlError::kTooLarge, code,
                     "The response body is larger than " + std::to_string(request_.maximumBodyBytes) + " bytes"};
  }
  if (aborted_) return CurlError{CurlError::kAborted, code, "The response body was refused"};
  if (code != CURLE_OK) {
    return CurlError{CurlError::kTransport, code, errorBuffer_[0] ? errorBuffer_ : curl_easy_strerror(code)};
  }
  CurlResponse response;
  response.status = status();
  response.headers = std::move(responseHeaders_);
  response.body = std::move(body_);
  return response;
}

long CurlClient::status() const {
  long status = 0;
  if (easy_) curl_easy_getinfo(easy_, CURLINFO_RESPONSE_CODE, &status);
  return status;
}

int64_t CurlClient::expectedBodyLength() const {
  curl_off_t expected = -1;
  if (easy_) curl_easy_getinfo(easy_, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &expected);
  return static_cast<int64_t>(expected);
}

size_t CurlClient::writeCallback(char* bytes, size_t size, size_t count, void* self) {
  return static_cast<CurlClient*>(self)->receive(bytes, size * count);
}

size_t CurlClient::headerCallback(char* bytes, size_t size, size_t count, void* self) {
  static_cast<CurlClient*>(self)->receiveHeader(std::string_view(bytes, size * count));
  return size * count;
}

size_t CurlClient::receive(const char* bytes, size_t length) {
  // Returning less than |length| ends the transfer.
  if (request_.dropErrorBodies) {
    const long current = status();
    if (current < 200 || current >= 300) return length;
  }
  if (request_.maximumBodyBytes >= 0 && received_ + static_cast<int64_t>(length) > request_.maximumBodyBytes) {
    tooLarge_ = true;
    return 0;
  }
  received_ += static_cast<int64_t>(length);
  if (request_.onBody) {
    if (!request_.onBody(std::string_view(bytes, length))) {
      aborted_ = true;
      return 0;
    }
  } else {
    body_.append(bytes, length);
  }
  return length;
}

void CurlClient::receiveHeader(std::string_view line) {
  if (line.starts_with("HTTP/")) {
    // A new response (after an interim one or a redirect): only the final
    // response's fields and body count.
    responseHeaders_ = HttpHeaders();
    if (!request_.onBody) {
      body_.clear();
      received_ = 0;
    }
    return;
  }
  const auto colon = line.find(':');
  if (colon == std::string_view::npos) return;
  responseHeaders_.add(curlTrimmed(line.substr(0, colon)), std::string(curlTrimmed(line.substr(colon + 1))));
}

}  // namespace platform::network
