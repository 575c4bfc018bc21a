#include "tools/local-meetings/LocalMeetingsRest.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <mutex>
#include <set>
#include <thread>

#include "protos/wire/chat/frontend/tolvanes/invitation.pb.h"
#include "protos/wire/chat/frontend/tolvanes/media.pb.h"
#include "tools/local-meetings/LocalMeetingsService.h"

namespace local_meetings {
namespace {

constexpr size_t kRestMaxHeadBytes = 64 * 1024;
constexpr size_t kRestMaxBodyBytes = kMaxRequestBytes;

std::string restLower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

std::string restTrim(const std::string& text) {
  size_t begin = text.find_first_not_of(" \t");
  size_t end = text.find_last_not_of(" \t\r");
  return begin == std::string::npos ? std::string() : text.substr(begin, end - begin + 1);
}

const char* restReason(int status) {
  switch (status) {
    case 200: return "OK";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 404: return "Not Found";
    case 501: return "Not Implemented";
    default: return "Status";
  }
}

std::string restBase64(const std::string& bytes) {
  std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
  int length = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                               reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
  out.resize(std::max(length, 0));
  return out;
}

// One accepted connection, plain or TLS.
struct RestConnection {
  int fd = -1;
  SSL* ssl = nullptr;

  ~RestConnection() {
    if (ssl) {
      SSL_shutdown(ssl);
      SSL_free(ssl);
    }
    if (fd >= 0) close(fd);
  }
  long read(char* buffer, size_t size) {
    if (ssl) return SSL_read(ssl, buffer, static_cast<int>(size));
    return ::recv(fd, buffer, size, 0);
  }
  bool writeAll(const std::string& data) {
    size_t sent = 0;
    while (sent < data.size()) {
      long n = ssl ? SSL_write(ssl, data.data() + sent, static_cast<int>(data.size() - sent))
                   : ::send(fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
      if (n <= 0) return false;
      sent += static_cast<size_t>(n);
    }
    return true;
  }
};

// Reads one request; nullopt when the peer closed or sent no HTTP.
std::optional<RestRequest> restReadRequest(RestConnection& connection) {
  std::string data;
  size_t headEnd;
  char buffer[16 * 1024];
  while ((headEnd = data.find("\r\n\r\n")) == std::string::npos) {
    if (data.size() > kRestMaxHeadBytes) return std::nullopt;
    long n = connection.read(buffer, sizeof buffer);
    if (n <= 0) return std::nullopt;
    data.append(buffer, static_cast<size_t>(n));
  }
  RestRequest request;
  std::string head = data.substr(0, headEnd);
  size_t lineEnd = head.find("\r\n");
  std::string requestLine = head.substr(0, lineEnd);
  size_t firstSpace = requestLine.find(' ');
  size_t secondSpace = requestLine.find(' ', firstSpace + 1);
  if (firstSpace == std::string::npos || secondSpace == std::string::npos) return std::nullopt;
  request.method = requestLine.substr(0, firstSpace);
  request.target = requestLine.substr(firstSpace + 1, secondSpace - firstSpace - 1);
  size_t contentLength = 0;
  size_t position = lineEnd == std::string::npos ? head.size() : lineEnd + 2;
  while (position < head.size()) {
    size_t end = head.find("\r\n", position);
    if (end == std::string::npos) end = head.size();
    std::string line = head.substr(position, end - position);
    position = end + 2;
    size_t colon = line.find(':');
    if (colon == std::string::npos) return std::nullopt;
    std::string name = restLower(restTrim(line.substr(0, colon)));
    std::string value = restTrim(line.substr(colon + 1));
    if (name == "content-length") {
      char* parsedEnd = nullptr;
      unsigned long long length = std::strtoull(value.c_str(), &parsedEnd, 10);
      if (value.empty() || *parsedEnd != '\0' || length > kRestMaxBodyBytes) return std::nullopt;
      contentLength = static_cast<size_t>(length);
    }
    request.headers.emplace(std::move(name), std::move(value));
  }
  request.body = data.substr(headEnd + 4);
  while (request.body.size() < contentLength) {
    long n = connection.read(buffer, std::min(sizeof buffer, contentLength - request.body.size()));
    if (n <= 0) return std::nullopt;
    request.body.append(buffer, static_cast<size_t>(n));
  }
  request.body.resize(contentLength);
  return request;
}

std::optional<std::string> restHeader(const RestRequest& request, const std::string& name) {
  auto it = request.headers.find(name);
  if (it == request.headers.end()) return std::nullopt;
  return it->second;
}

}  // namespace

struct LocalMeetingsRest::State {
  LocalMeetingsService* service = nullptr;
  LocalMeetingsRestOptions options;
  SSL_CTX* tls = nullptr;
  int listenFd = -1;
  int port = 0;
  std::thread acceptThread;

  mutable std::mutex mutex;
  std::condition_variable changed;
  bool stopping = false;
  int held = 0;
  std::vector<std::thread> connectionThreads;
  std::set<int> openFds;
  Handler handler;
  GuestAdmission guestAdmission;
  std::map<std::string, std::deque<RestFault>> faults;
  std::vector<RestLogEntry> log;
  std::vector<std::string> logUploads;
  std::vector<std::string> acks;

  ~State() {
    if (tls) SSL_CTX_free(tls);
  }

  int64_t nowMs() const {
    if (service) return service->clockMs();
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
  }

  bool authorised(const RestRequest& request) const {
    auto value = restHeader(request, "authorization");
    if (!value || value->compare(0, 7, "Bearer ") != 0 || value->size() == 7) return false;
    std::string token = value->substr(7);
    std::lock_guard<std::mutex> lock(mutex);
    return options.acceptedTokens.empty() || std::find(options.acceptedTokens.begin(), options.acceptedTokens.end(),
                                                       token) != options.acceptedTokens.end();
  }

  // Only a request that sends no authorization at all may be a guest's: a
  // wrong token stays refused.
  bool admittedAsGuest(const RestRequest& request) const {
    if (restHeader(request, "authorization")) return false;
    GuestAdmission admission;
    {
      std::lock_guard<std::mutex> lock(mutex);
      admission = guestAdmission;
    }
    return admission && admission(request);
  }

  std::optional<RestFault> takeFault(const std::string& path) {
    std::lock_guard<std::mutex> lock(mutex);
    auto it = faults.find(path);
    if (it == faults.end() || it->second.empty()) return std::nullopt;
    RestFault fault = it->second.front();
    it->second.pop_front();
    return fault;
  }

  // Waits until the service clock reaches |untilMs|; false when stopping.
  bool waitForClock(int64_t untilMs) {
    std::unique_lock<std::mutex> lock(mutex);
    ++held;
    while (!stopping) {
      lock.unlock();
      bool reached = nowMs() >= untilMs;
      lock.lock();
      if (reached) {
        --held;
        return true;
      }
      // The service clock has no signal of its own here: look again shortly.
      changed.wait_for(lock, std::chrono::milliseconds(5));
    }
    --held;
    return false;
  }

  RestReply answer(const RestRequest& request, const std::string& path) {
    if (path == "media_sessions/log") {
      chat::frontend::tolvanes::MediaSessionLogRequest upload;
      if (!upload.ParseFromString(request.body)) return {400, "unparsable log request", {}};
      chat::frontend::tolvanes::MediaSessionLogResponse response;
      response.mutable_response_header()->set_status(
          upload.session_id().empty() ? chat::frontend::ERROR_INVALID_REQUEST : chat::frontend::OK);
      {
        std::lock_guard<std::mutex> lock(mutex);
        logUploads.push_back(request.body);
      }
      return {200, response.SerializeAsString(), {}};
    }
    if (path == "tolvane_invitations/ack") {
      chat::frontend::tolvanes::TolvaneInvitationAckRequest ack;
      if (!ack.ParseFromString(request.body)) return {400, "unparsable acknowledgement", {}};
      chat::frontend::tolvanes::TolvaneInvitationAckResponse response;
      response.mutable_response_header()->set_status(
          ack.ack().tolvane_id().empty() ? chat::frontend::ERROR_INVALID_REQUEST : chat::frontend::OK);
      {
        std::lock_guard<std::mutex> lock(mutex);
        acks.push_back(request.body);
      }
      return {200, response.SerializeAsString(), {}};
    }
    Handler current;
    {
      std::lock_guard<std::mutex> lock(mutex);
      current = handler;
    }
    if (!current) return {501, "no handler", {}};
    return current(request);
  }

  void serve(int fd) {
    RestConnection connection;
    connection.fd = fd;
    if (tls) {
      connection.ssl = SSL_new(tls);
      SSL_set_fd(connection.ssl, fd);
      if (SSL_accept(connection.ssl) <= 0) {
        forget(fd);
        connection.fd = -1;
        SSL_free(connection.ssl);
        connection.ssl = nullptr;
        close(fd);
        return;
      }
    }
    std::optional<RestRequest> request = restReadRequest(connection);
    if (request) respond(connection, *request);
    forget(fd);
  }

  void forget(int fd) {
    std::lock_guard<std::mutex> lock(mutex);
    openFds.erase(fd);
  }

  void record(const RestRequest& request, int status, bool isAuthorised, bool isGuest) {
    std::lock_guard<std::mutex> lock(mutex);
    log.push_back({request.method, request.target, status, isAuthorised, isGuest});
  }

  void respond(RestConnection& connection, const RestRequest& request) {
    std::string path = request.target.substr(0, request.target.find('?'));
    const bool isAuthorised = authorised(request);
    const bool isGuest = !isAuthorised && admittedAsGuest(request);
    RestReply reply;
    if (path.compare(0, sizeof kRestPrefix - 1, kRestPrefix) != 0) {
      reply = {404, "unknown path", {}};
    } else if (!isAuthorised && !isGuest) {
      reply = {401, R"({"error":"invalid_token"})", {}};
    } else if (request.method != "POST") {
      reply = {400, "POST only", {}};
    } else {
      path = path.substr(sizeof kRestPrefix - 1);
      std::optional<RestFault> fault = takeFault(path);
      if (fault && fault->kind == RestFault::Kind::kDrop) {
        record(request, 0, isAuthorised, isGuest);
        return;
      }
      if (fault && fault->kind == RestFault::Kind::kDelay && !waitForClock(nowMs() + fault->delayMs)) {
        record(request, 0, isAuthorised, isGuest);
        return;
      }
      if (fault && fault->kind == RestFault::Kind::kStatus) {
        reply = {fault->status, fault->body, {}};
      } else if (fault && fault->kind == RestFault::Kind::kBadBody) {
        reply = {200, std::string("\xff\xff\xff\xff\x0f", 5), {}};
      } else {
        reply = answer(request, path);
      }
    }
    bool safety = false;
    {
      std::lock_guard<std::mutex> lock(mutex);
      safety = options.safetyEncode;
    }
    if (safety && restHeader(request, "x-qalv-encode-response-if-executable") == "base64") {
      reply.body = restBase64(reply.body);
      reply.headers["X-Qalv-Safety-Encoding"] = "base64";
    }
    record(request, reply.status, isAuthorised, isGuest);
    std::string response = "HTTP/1.1 " + std::to_string(reply.status) + " " + restReason(reply.status) + "\r\n";
    response += "Content-Length: " + std::to_string(reply.body.size()) + "\r\n";
    response += "Content-Type: application/x-protobuf\r\nConnection: close\r\n";
    for (const auto& [name, value] : reply.headers) response += name + ": " + value + "\r\n";
    response += "\r\n" + reply.body;
    connection.writeAll(response);
  }

  void acceptLoop() {
    while (true) {
      int fd = accept(listenFd, nullptr, nullptr);
      std::lock_guard<std::mutex> lock(mutex);
      if (stopping) {
        if (fd >= 0) close(fd);
        return;
      }
      if (fd < 0) continue;
      openFds.insert(fd);
      connectionThreads.emplace_back([this, fd] { serve(fd); });
    }
  }
};

LocalMeetingsRest::LocalMeetingsRest(LocalMeetingsService* service) : state_(std::make_shared<State>()) {
  state_->service = service;
}

LocalMeetingsRest::~LocalMeetingsRest() { stop(); }

int LocalMeetingsRest::start(LocalMeetingsRestOptions options) {
  if (state_->listenFd >= 0) return state_->port;
  if (state_->tls) SSL_CTX_free(state_->tls);
  state_->tls = nullptr;
  state_->stopping = false;
  if (!options.certificateFile.empty() || !options.privateKeyFile.empty()) {
    SSL_CTX* tls = SSL_CTX_new(TLS_server_method());
    if (!tls || SSL_CTX_use_certificate_chain_file(tls, options.certificateFile.c_str()) != 1 ||
        SSL_CTX_use_PrivateKey_file(tls, options.privateKeyFile.c_str(), SSL_FILETYPE_PEM) != 1) {
      if (tls) SSL_CTX_free(tls);
      return 0;
    }
    state_->tls = tls;
  }
  state_->options = std::move(options);
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return 0;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = 0;
  socklen_t length = sizeof address;
  if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(fd, 64) != 0 ||
      getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    close(fd);
    return 0;
  }
  state_->listenFd = fd;
  state_->port = ntohs(address.sin_port);
  State* state = state_.get();
  state_->acceptThread = std::thread([state] { state->acceptLoop(); });
  return state_->port;
}

void LocalMeetingsRest::stop() {
  if (state_->listenFd < 0) return;
  std::vector<std::thread> threads;
  {
    std::lock_guard<std::mutex> lock(state_->mutex);
    state_->stopping = true;
    for (int fd : state_->openFds) shutdown(fd, SHUT_RDWR);
  }
  state_->changed.notify_all();
  shutdown(state_->listenFd, SHUT_RDWR);
  state_->acceptThread.join();
  {
    std::lock_guard<std::mutex> lock(state_->mutex);
    threads.swap(state_->connectionThreads);
  }
  for (auto& thread : threads) thread.join();
  close(state_->listenFd);
  state_->listenFd = -1;
}

int LocalMeetingsRest::port() const { return state_->port; }

std::string LocalMeetingsRest::baseURL() const {
  return std::string(state_->tls ? "https" : "http") + "://127.0.0.1:" + std::to_string(state_->port) + kRestPrefix;
}

void LocalMeetingsRest::setHandler(Handler handler) {
  std::lock_guard<std::mutex> lock(state_->mutex);
  state_->handler = std::move(handler);
}

void LocalMeetingsRest::setGuestAdmission(GuestAdmission admission) {
  std::lock_guard<std::mutex> lock(state_->mutex);
  state_->guestAdmission = std::move(admission);
}

void LocalMeetingsRest::injectFault(const std::string& path, const RestFault& fault, int times) {
  std::lock_guard<std::mutex> lock(state_->mutex);
  for (int i = 0; i < times; ++i) state_->faults[path].push_back(fault);
}

void LocalMeetingsRest::clearFaults() {
  std::lock_guard<std::mutex> lock(state_->mutex);
  state_->faults.clear();
}

void LocalMeetingsRest::clockChanged() { state_->changed.notify_all(); }

std::vector<RestLogEntry> LocalMeetingsRest::requestLog() const {
  std::lock_guard<std::mutex> lock(state_->mutex);
  return state_->log;
}

int LocalMeetingsRest::heldCount() const {
  std::lock_guard<std::mutex> lock(state_->mutex);
  return state_->held;
}

std::vector<std::string> LocalMeetingsRest::logUploads() const {
  std::lock_guard<std::mutex> lock(state_->mutex);
  return state_->logUploads;
}

std::vector<std::string> LocalMeetingsRest::invitationAcks() const {
  std::lock_guard<std::mutex> lock(state_->mutex);
  return state_->acks;
}

bool LocalMeetingsRest::writeTestCertificate(const std::string& directory, std::string* certificateFile,
                                             std::string* privateKeyFile) {
  EVP_PKEY* key = EVP_EC_gen("P-256");
  X509* certificate = X509_new();
  bool ok = key && certificate;
  if (ok) {
    X509_set_version(certificate, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(certificate), static_cast<long>(std::time(nullptr)));
    X509_gmtime_adj(X509_getm_notBefore(certificate), -3600);
    X509_gmtime_adj(X509_getm_notAfter(certificate), 24 * 3600);
    X509_set_pubkey(certificate, key);
    X509_NAME* name = X509_get_subject_name(certificate);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1,
                               -1, 0);
    X509_set_issuer_name(certificate, name);
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    X509V3_set_ctx(&context, certificate, certificate, nullptr, nullptr, 0);
    for (auto [nid, value] : {std::pair{NID_subject_alt_name, "IP:127.0.0.1"},
                              std::pair{NID_basic_constraints, "critical,CA:TRUE"}}) {
      X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
      ok = ok && extension && X509_add_ext(certificate, extension, -1) == 1;
      if (extension) X509_EXTENSION_free(extension);
    }
    ok = ok && X509_sign(certificate, key, EVP_sha256()) > 0;
  }
  std::string certPath = directory + "/rest-cert.pem";
  std::string keyPath = directory + "/rest-key.pem";
  if (ok) {
    FILE* file = std::fopen(certPath.c_str(), "w");
    ok = file && PEM_write_X509(file, certificate) == 1;
    if (file) std::fclose(file);
    file = std::fopen(keyPath.c_str(), "w");
    ok = ok && file && PEM_write_PrivateKey(file, key, nullptr, nullptr, 0, nullptr, nullptr) == 1;
    if (file) std::fclose(file);
  }
  X509_free(certificate);
  EVP_PKEY_free(key);
  if (ok) {
    *certificateFile = certPath;
    *privateKeyFile = keyPath;
  }
  return ok;
}

}  // namespace local_meetings
