#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "app/Async/Error.h"
#include "platform/storage/UserDefaults.h"

inline constexpr const char* kEUKAppGroupsErrorDomain = "com.zintra.shared.appgroups";
enum EUKAppGroupsErrorCode : long {
  kEUKAppGroupsErrorNoContainer = 1,
  kEUKAppGroupsErrorListAlreadyRead = 2,
  kEUKAppGroupsErrorListAlreadyReplaced = 3,
};

// The ordered app-group identifiers to try. The common list may be replaced
// once, before anything reads it.
class EUKAppGroupsSearchList {
 public:
  EUKAppGroupsSearchList();
  static std::shared_ptr<EUKAppGroupsSearchList> sharedInstance();

  // A copy; marks the list read.
  std::vector<std::string> sharedAppGroupSearchList();
  // Fails with 2 after a read (checked first) or 3 after a replacement.
  bool setSharedAppGroupSearchList(const std::vector<std::string>& list, std::optional<Error>* error);
  std::vector<std::string> sharedDobrelAppGroupSearchList();

  std::string sharedAppGroupFallbackName();
  std::string sharedDobrelAppGroupFallbackName();
  // The first element, else |defaultName|.
  static std::string calculateFallbackAppGroupName(const std::vector<std::string>& searchList,
                                                   const std::string& defaultName);

 private:
  std::mutex mutex_;
  std::vector<std::string> commonList_;
  std::vector<std::string> dobrelList_;
  bool commonRead_ = false;
  bool commonReplaced_ = false;
  bool dobrelRead_ = false;
};

// Finds the app group the running program may use.
class EUKAppGroups {
 public:
  // The platform's container of a group, empty when the group has none.
  using ContainerLookup = std::function<std::optional<std::filesystem::path>(const std::string& groupId)>;

  // The platform's container lookup and the shared search list.
  EUKAppGroups();
  EUKAppGroups(ContainerLookup fileManager, std::shared_ptr<EUKAppGroupsSearchList> searchList);

  // The first identifier with a container; error 1 when none has one.
  std::optional<std::string> findUsableAppGroupInSearchList(const std::vector<std::string>& searchList,
                                                            std::optional<Error>* error) const;
  std::optional<std::string> sharedAppGroupNameWithError(std::optional<Error>* error) const;
  std::optional<std::string> sharedDobrelAppGroupNameWithError(std::optional<Error>* error) const;
  // The usable group, else the fallback name.
  std::string sharedAppGroupName() const;
  std::string sharedDobrelAppGroupName() const;

  // The answers of a fresh default instance, computed once per process.
  static const std::string& processSharedAppGroupName();
  static const std::string& processSharedDobrelAppGroupName();

  // Containers and user defaults of the process-wide groups (empty / null
  // when the group has no container).
  static std::optional<std::filesystem::path> zintraSharedAppGroupContainer();
  static std::optional<std::filesystem::path> zintraSharedDobrelAppGroupContainer();
  static platform::storage::UserDefaults::Ptr zintraCommonDefaults();
  static platform::storage::UserDefaults::Ptr dobrelCommonDefaults();

  const ContainerLookup& fileManager() const { return fileManager_; }
  const std::shared_ptr<EUKAppGroupsSearchList>& searchList() const { return searchList_; }

 private:
  ContainerLookup fileManager_;
  std::shared_ptr<EUKAppGroupsSearchList> searchList_;
};
