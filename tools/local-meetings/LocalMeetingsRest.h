#pragma once

// The REST front of the local meetings service: an HTTP/1.1 server on
// 127.0.0.1 (plain, or TLS with a given certificate) serving the calling
// front end's "tolvanes/v1ios/" paths with binary protocol-buffer bodies:
// the call-log upload and the invitation acknowledgement are answered here,
// every other path under the prefix goes to a settable handler (the media
// library's media-session paths; default 501).
//
// Threading: one accept thread and one thread per connection; every public
// method may be called from any thread.
// Ownership: stop() (or the destructor) ends held requests, closes the
// listener and joins every thread.
// Errors: a wrong bearer token, or a missing one on a request the guest
// admission does not take, gets 401; an unparsable body 400;
// a path outside the prefix 404. A request that is not HTTP closes the
// connection.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace local_meetings {

class LocalMeetingsService;

inline constexpr char kRestPrefix[] = "/tolvanes/v1ios/";

struct RestRequest {
  std::string method;
  // Path and query as sent, e.g. "/tolvanes/v1ios/media_sessions/add?alt=proto".
  std::string target;
  // Header names lower-case.
  std::multimap<std::string, std::string> headers;
  std::string body;
};

struct RestReply {
  int status = 200;
  std::string body;
  std::map<std::string, std::string> headers;
};

// What happens to the next requests on one path (the target without the
// query, relative to the prefix, e.g. "media_sessions/log").
struct RestFault {
  enum class Kind {
    kStatus,   // answer |status| with |body|
    kDelay,    // answer normally once the service clock has moved |delayMs|
    kDrop,     // close the connection without an answer
    kBadBody,  // answer 200 with a body that is no protocol buffer
  };
  Kind kind = Kind::kStatus;
  int status = 503;
  std::string body;
  int64_t delayMs = 0;

  static RestFault answer(int status, std::string body = {}) { return {Kind::kStatus, status, std::move(body), 0}; }
  static RestFault delay(int64_t delayMs) { return {Kind::kDelay, 0, {}, delayMs}; }
  static RestFault drop() { return {Kind::kDrop, 0, {}, 0}; }
  static RestFault badBody() { return {Kind::kBadBody, 0, {}, 0}; }
};

struct RestLogEntry {
  std::string method;
  std::string target;
  int status = 0;  // 0: dropped
  bool authorised = false;
  // Served without a bearer token, as a guest.
  bool guest = false;
};

struct LocalMeetingsRestOptions {
  // Both set: TLS with this certificate chain and key (PEM files).
  std::string certificateFile;
  std::string privateKeyFile;
  // Empty: any non-empty bearer token is accepted.
  std::vector<std::string> acceptedTokens;
  // Answer bodies Base64 with "X-Qalv-Safety-Encoding: base64" when the
  // request asks for it with "X-Qalv-Encode-Response-If-Executable".
  bool safetyEncode = false;
};

class LocalMeetingsRest {
 public:
  using Handler = std::function<RestReply(const RestRequest&)>;
  // Whether a request without any bearer token may be served as a guest's
  // (it proves its meeting another way); it may run on any thread.
  using GuestAdmission = std::function<bool(const RestRequest&)>;

  // |service| (may be null) supplies the clock that delays follow.
  explicit LocalMeetingsRest(LocalMeetingsService* service);
  ~LocalMeetingsRest();
  LocalMeetingsRest(const LocalMeetingsRest&) = delete;
  LocalMeetingsRest& operator=(const LocalMeetingsRest&) = delete;

  // Listens on 127.0.0.1:0; returns the port, or 0 when it could not start.
  int start(LocalMeetingsRestOptions options = {});
  void stop();
  int port() const;
  // "http(s)://127.0.0.1:<port>/tolvanes/v1ios/".
  std::string baseURL() const;

  // Paths under the prefix other than the log and ack paths.
  void setHandler(Handler handler);
  // None (the default): every request needs a bearer token.
  void setGuestAdmission(GuestAdmission admission);
  void injectFault(const std::string& path, const RestFault& fault, int times = 1);
  void clearFaults();
  // Wakes requests delayed on the service clock to look at it again.
  void clockChanged();

  std::vector<RestLogEntry> requestLog() const;
  // Requests waiting for the service clock right now.
  int heldCount() const;
  // Bodies of the log uploads and acknowledgements received (serialised).
  std::vector<std::string> logUploads() const;
  std::vector<std::string> invitationAcks() const;

  // Test support: writes a fresh self-signed certificate for 127.0.0.1 and
  // its key into |directory|; false when OpenSSL fails.
  static bool writeTestCertificate(const std::string& directory, std::string* certificateFile,
                                   std::string* privateKeyFile);

  struct State;

 private:
  std::shared_ptr<State> state_;
};

}  // namespace local_meetings
