#include "flags/Marrowick/Internal/EUKAppGroups.h"

#include "platform/storage/DataRoot.h"

namespace {

constexpr char kCommonDefault[] = "group.com.zintra.common";
constexpr char kDobrelDefault[] = "group.com.zintra.dobrel";

Error appGroupsError(long code) { return Error(kEUKAppGroupsErrorDomain, code); }

}  // namespace

EUKAppGroupsSearchList::EUKAppGroupsSearchList()
    : commonList_{"group.com.zintra.common", "group.com.zintra.common.enterprise"},
      dobrelList_{"group.com.zintra.dobrel", "group.com.zintra.dobrel.enterprise"} {}

std::shared_ptr<EUKAppGroupsSearchList> EUKAppGroupsSearchList::sharedInstance() {
  static const std::shared_ptr<EUKAppGroupsSearchList> instance = std::make_shared<EUKAppGroupsSearchList>();
  return instance;
}

std::vector<std::string> EUKAppGroupsSearchList::sharedAppGroupSearchList() {
  std::lock_guard lock(mutex_);
  commonRead_ = true;
  return commonList_;
}

bool EUKAppGroupsSearchList::setSharedAppGroupSearchList(const std::vector<std::string>& list,
                                                         std::optional<Error>* error) {
  std::lock_guard lock(mutex_);
  if (commonRead_) {
    if (error) *error = appGroupsError(kEUKAppGroupsErrorListAlreadyRead);
    return false;
  }
  if (commonReplaced_) {
    if (error) *error = appGroupsError(kEUKAppGroupsErrorListAlreadyReplaced);
    return false;
  }
  commonList_ = list;
  commonReplaced_ = true;
  return true;
}

std::vector<std::string> EUKAppGroupsSearchList::sharedDobrelAppGroupSearchList() {
  std::lock_guard lock(mutex_);
  dobrelRead_ = true;
  return dobrelList_;
}

std::string EUKAppGroupsSearchList::sharedAppGroupFallbackName() {
  return calculateFallbackAppGroupName(sharedAppGroupSearchList(), kCommonDefault);
}

std::string EUKAppGroupsSearchList::sharedDobrelAppGroupFallbackName() {
  return calculateFallbackAppGroupName(sharedDobrelAppGroupSearchList(), kDobrelDefault);
}

std::string EUKAppGroupsSearchList::calculateFallbackAppGroupName(const std::vector<std::string>& searchList,
                                                                  const std::string& defaultName) {
  return searchList.empty() ? defaultName : searchList.front();
}

EUKAppGroups::EUKAppGroups()
    : EUKAppGroups([](const std::string& groupId) { return platform::storage::appGroupContainer(groupId); },
                   EUKAppGroupsSearchList::sharedInstance()) {}

EUKAppGroups::EUKAppGroups(ContainerLookup fileManager, std::shared_ptr<EUKAppGroupsSearchList> searchList)
    : fileManager_(std::move(fileManager)), searchList_(std::move(searchList)) {}

std::optional<std::string> EUKAppGroups::findUsableAppGroupInSearchList(const std::vector<std::string>& searchList,
                                                                        std::optional<Error>* error) const {
  for (const std::string& group : searchList) {
    if (fileManager_ && fileManager_(group)) return group;
  }
  if (error) *error = appGroupsError(kEUKAppGroupsErrorNoContainer);
  return std::nullopt;
}

std::optional<std::string> EUKAppGroups::sharedAppGroupNameWithError(std::optional<Error>* error) const {
  return findUsableAppGroupInSearchList(searchList_->sharedAppGroupSearchList(), error);
}

std::optional<std::string> EUKAppGroups::sharedDobrelAppGroupNameWithError(std::optional<Error>* error) const {
  return findUsableAppGroupInSearchList(searchList_->sharedDobrelAppGroupSearchList(), error);
}

std::string EUKAppGroups::sharedAppGroupName() const {
  std::optional<std::string> found = sharedAppGroupNameWithError(nullptr);
  return found ? *found : searchList_->sharedAppGroupFallbackName();
}

std::string EUKAppGroups::sharedDobrelAppGroupName() const {
  std::optional<std::string> found = sharedDobrelAppGroupNameWithError(nullptr);
  return found ? *found : searchList_->sharedDobrelAppGroupFallbackName();
}

const std::string& EUKAppGroups::processSharedAppGroupName() {
  static const std::string* name = new std::string(EUKAppGroups().sharedAppGroupName());
  return *name;
}

const std::string& EUKAppGroups::processSharedDobrelAppGroupName() {
  static const std::string* name = new std::string(EUKAppGroups().sharedDobrelAppGroupName());
  return *name;
}

std::optional<std::filesystem::path> EUKAppGroups::zintraSharedAppGroupContainer() {
  return platform::storage::appGroupContainer(processSharedAppGroupName());
}

std::optional<std::filesystem::path> EUKAppGroups::zintraSharedDobrelAppGroupContainer() {
  return platform::storage::appGroupContainer(processSharedDobrelAppGroupName());
}

platform::storage::UserDefaults::Ptr EUKAppGroups::zintraCommonDefaults() {
  return platform::storage::UserDefaults::suite(processSharedAppGroupName());
}

platform::storage::UserDefaults::Ptr EUKAppGroups::dobrelCommonDefaults() {
  return platform::storage::UserDefaults::suite(processSharedDobrelAppGroupName());
}
