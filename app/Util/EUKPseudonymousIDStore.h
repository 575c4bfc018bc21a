#pragma once

#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::network {
struct HttpRequest;
struct HttpResponse;
}  // namespace platform::network

class EUKPseudonymousIDStore;

class EUKPseudonymousIDStoreObserver {
 public:
  virtual ~EUKPseudonymousIDStoreObserver() = default;
  // The identifier was emptied. Called on the writing thread with the
  // store's lock held (the lock is recursive, so the store may be read).
  virtual void pseudonymousIDDidReset(EUKPseudonymousIDStore& store) = 0;
};

// The device's pseudonymous identifier: the "NID" cookie value that
// signed-out requests carry and servers may replace. Kept in
// <directory>/EUKPseudonymousID/value.txt, where <directory> is the default
// directory if one is set, else the shared app-group container, so all apps
// of the group share it. Disabled until enable().
//
// The cookie belongs to the service hosts given to setCookieHosts(): it is
// sent to, and taken from, only those hosts (over https unless allowed
// otherwise); with no hosts configured it goes nowhere.
class EUKPseudonymousIDStore {
 public:
  // Process-wide settings.
  // Setting the directory after the shared instance exists stops the process.
  static void setDefaultDirectory(std::optional<std::filesystem::path> directory);
  static void enable();
  static void disableForTest();
  static void deallocateForTest();
  static bool isEnabled();
  static std::shared_ptr<EUKPseudonymousIDStore> sharedInstance();
  static void resetZintraUsageID();

  // Each entry is a host name ("meet.example.com") or, with a leading dot,
  // a domain and all its subdomains (".example.com"). Case does not matter.
  static void setCookieHosts(std::vector<std::string> hosts, bool allowInsecureHTTP = false);
  // Whether the cookie may go to (or come from) |url|.
  static bool isCookieURL(std::string_view url);

  EUKPseudonymousIDStore();

  // Makes the directory and file on first use (migrating an older value
  // from the app group's user defaults). Returns whether the file is usable.
  bool initializeStorage();
  std::optional<std::filesystem::path> pseudonymousIDURL();

  // Empty while disabled.
  std::optional<std::string> pseudonymousID();
  std::optional<std::string> readOnlyPseudonymousID() { return pseudonymousID(); }
  // Empty when there is none, the storage is unusable or the file holds an
  // invalid value.
  std::optional<std::string> pseudonymousIDWithoutCheckingEnabledStatus();

  // Only while enabled. An empty value (or none) clears the identifier and
  // tells the observers.
  void setPseudonymousID(const std::optional<std::string>& value);
  void setPseudonymousIDWithoutCheckingEnabledStatus(const std::optional<std::string>& value);

  // A cookie value: printable ASCII without '"', ',', ';' and '\\', possibly
  // wrapped in double quotes; the empty string is valid.
  static bool isValidPseudonymousID(std::string_view value);

  // Adds "NID=<identifier>" to the request's Cookie header (keeping its other
  // cookies) when enabled and the request goes to a cookie host.
  void updateRequestWithPseudonymousID(platform::network::HttpRequest& request);
  // Takes the "NID" cookies a cookie host set in its response.
  void setPseudonymousIDFromResponse(const platform::network::HttpResponse* response);

  // Observers are held weakly.
  void addObserver(const std::shared_ptr<EUKPseudonymousIDStoreObserver>& observer);
  void removeObserver(const std::shared_ptr<EUKPseudonymousIDStoreObserver>& observer);

 private:
  std::optional<std::filesystem::path> directory();
  void notifyReset();

  std::recursive_mutex mutex_;
  std::vector<std::weak_ptr<EUKPseudonymousIDStoreObserver>> observers_;
  bool hasInitializedStorage_ = false;
};
