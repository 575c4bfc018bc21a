#include "tolvaneskit/System/Logging/BOJLoggingManagerHelper.h"

#include <sys/utsname.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <mutex>
#include <system_error>

#include "app/Logging/EUKLog.h"
#include "platform/storage/DataRoot.h"
#include "platform/storage/PropertyValue.h"
#include "rtc_base/logging.h"

namespace {

constexpr const char* kBOJCallLogPrefix = "diagnostic.call.log";
constexpr const char* kBOJRTCEventLogPrefix = "diagnostic.rtcevent.log";
constexpr const char* kBOJCallLogRoot = "tolvaneskit.diagnostic.logs";
constexpr const char* kBOJRTCEventLogRoot = "tolvaneskit.diagnostic.rtceventlogs";

std::mutex& BOJStartInfoProviderMutex() {
  static std::mutex mutex;
  return mutex;
}

std::function<BOJDiagnosticStartInfo()>& BOJStartInfoProviderSlot() {
  static std::function<BOJDiagnosticStartInfo()> provider;
  return provider;
}

const char* BOJYesNo(bool value) { return value ? "YES" : "NO"; }

// Reads a whole file; nullopt with |error| set when it cannot be read.
std::optional<std::string> BOJReadWholeFile(const std::string& path, std::string* error) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) {
    *error = ec ? ec.message() : std::string("No such file");
    return std::nullopt;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    *error = "The file could not be opened";
    return std::nullopt;
  }
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) {
    *error = "The file could not be read";
    return std::nullopt;
  }
  return bytes;
}

}  // namespace

std::string BOJLoggingManagerHelper::datetimeNowStringWithFormat(std::string_view format) {
  static constexpr const char* kWeekdays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                            "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  const auto now = std::chrono::system_clock::now();
  const time_t seconds = std::chrono::system_clock::to_time_t(now);
  const auto millis =
      std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  struct tm local {};
  localtime_r(&seconds, &local);

  std::string out;
  char buffer[16];
  for (size_t i = 0; i < format.size();) {
    auto starts = [&](std::string_view token) { return format.substr(i, token.size()) == token; };
    auto put = [&](const char* fmt, long value, size_t width) {
      std::snprintf(buffer, sizeof(buffer), fmt, value);
      out += buffer;
      i += width;
    };
    if (starts("yyyy")) {
      put("%04ld", local.tm_year + 1900L, 4);
    } else if (starts("MMM")) {
      out += kMonths[local.tm_mon % 12];
      i += 3;
    } else if (starts("MM")) {
      put("%02ld", local.tm_mon + 1L, 2);
    } else if (starts("dd")) {
      put("%02ld", local.tm_mday, 2);
    } else if (starts("EEE")) {
      out += kWeekdays[local.tm_wday % 7];
      i += 3;
    } else if (starts("HH")) {
      put("%02ld", local.tm_hour, 2);
    } else if (starts("mm")) {
      put("%02ld", local.tm_min, 2);
    } else if (starts("ss")) {
      put("%02ld", local.tm_sec, 2);
    } else if (starts("SSS")) {
      put("%03ld", static_cast<long>(millis), 3);
    } else {
      out += format[i++];
    }
  }
  return out;
}

std::string BOJLoggingManagerHelper::uniqueLogFileNameForLogType(BOJDiagnosticLogType type) {
  return getDiagnosticLogFilePrefix(type) + "." + datetimeNowStringWithFormat("yyyy.MM.dd_HH.mm.ss.SSS") + ".log";
}

std::string BOJLoggingManagerHelper::getDiagnosticLogFilePrefix(BOJDiagnosticLogType type) {
  switch (type) {
    case BOJDiagnosticLogType::kCallLog:
      return kBOJCallLogPrefix;
    case BOJDiagnosticLogType::kRTCEventLog:
      return kBOJRTCEventLogPrefix;
  }
  return "";
}

std::string BOJLoggingManagerHelper::getDiagnosticsRootDirectoryName(BOJDiagnosticLogType type) {
  switch (type) {
    case BOJDiagnosticLogType::kCallLog:
      return kBOJCallLogRoot;
    case BOJDiagnosticLogType::kRTCEventLog:
      return kBOJRTCEventLogRoot;
  }
  return "";
}

std::optional<std::filesystem::path> BOJLoggingManagerHelper::diagnosticLogsDirectoryForTumoID(
    std::string_view tumoID, BOJDiagnosticLogType type) {
  const std::string root = getDiagnosticsRootDirectoryName(type);
  if (root.empty()) return std::nullopt;
  // The account id becomes a path component: it must not climb out of the
  // root or name a nested path.
  if (!platform::storage::isPlainFileName(tumoID)) {
    EUK_LOG_ERROR("Account id is not usable as a diagnostic log directory name.");
    return std::nullopt;
  }
  return platform::storage::userCachesDirectory() / root / std::string(tumoID);
}

std::optional<std::filesystem::path> BOJLoggingManagerHelper::createDiagnosticLogDirectoryIfAbsentForTumoID(
    std::string_view tumoID, BOJDiagnosticLogType type) {
  auto dir = diagnosticLogsDirectoryForTumoID(tumoID, type);
  if (!dir) return std::nullopt;
  std::error_code ec;
  const auto status = std::filesystem::symlink_status(*dir, ec);
  if (std::filesystem::is_directory(status)) return dir;
  if (std::filesystem::exists(status)) {
    EUK_LOG_ERROR("Unexpected! File exists with the same name as [%@] directory to be created", dir->string());
    return std::nullopt;
  }
  std::filesystem::create_directories(*dir, ec);
  if (ec || !std::filesystem::is_directory(*dir, ec)) {
    EUK_LOG_ERROR("Failed to create log directory [%@] with error:[%@]", dir->string(),
                  ec ? ec.message() : std::string("Not a directory"));
    return std::nullopt;
  }
  // Call logs are the user's own: keep the account's folder private.
  std::filesystem::permissions(*dir, std::filesystem::perms::owner_all, std::filesystem::perm_options::replace, ec);
  return dir;
}

std::vector<std::string> BOJLoggingManagerHelper::allLogsForTumoID(std::string_view tumoID,
                                                                   BOJDiagnosticLogType type) {
  std::vector<std::string> paths;
  auto dir = diagnosticLogsDirectoryForTumoID(tumoID, type);
  if (!dir) return paths;
  const std::string prefix = getDiagnosticLogFilePrefix(type);
  std::error_code ec;
  std::filesystem::directory_iterator it(*dir, ec);
  if (ec) {
    EUK_LOG_ERROR("Error enumerating logs directory [%@]: %@", dir->string(), ec.message());
    return paths;
  }
  for (const std::filesystem::directory_iterator end; it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.compare(0, prefix.size(), prefix) == 0) paths.push_back(it->path().string());
  }
  if (ec) {
    EUK_LOG_ERROR("Error enumerating logs directory [%@]: %@", dir->string(), ec.message());
    paths.clear();
  } else if (paths.empty()) {
    EUK_LOG_INFO("No log files.");
  }
  return paths;
}

std::optional<std::string> BOJLoggingManagerHelper::contentsOfLogFileAtPath(const std::string& path) {
  std::string error;
  auto bytes = BOJReadWholeFile(path, &error);
  if (bytes && !platform::storage::isValidUTF8(*bytes)) {
    error = "The file is not valid UTF-8";
    bytes.reset();
  }
  if (!bytes) {
    EUK_LOG_ERROR("Failed to get contents of diagnostic file [%@] with error:[%@]", path, error);
  }
  return bytes;
}

std::optional<std::string> BOJLoggingManagerHelper::contentsOfBinaryLogFileAtPath(const std::string& path) {
  if (path.empty()) {
    EUK_LOG_ERROR("Failed to get binary contents of log file as path was nil");
    return std::nullopt;
  }
  std::string error;
  auto bytes = BOJReadWholeFile(path, &error);
  if (!bytes) EUK_LOG_ERROR("Failed to get binary contents of log file [%@] with error:[%@]", path, error);
  return bytes;
}

bool BOJLoggingManagerHelper::deleteDiagnosticFileAtPath(const std::string& path) {
  std::error_code ec;
  std::filesystem::remove(path, ec);
  if (ec && ec != std::errc::no_such_file_or_directory) {
    EUK_LOG_ERROR("Unable to delete diagnostic file [%@] on error:[%@]", path, ec.message());
    return false;
  }
  return true;
}

void BOJLoggingManagerHelper::setStartInfoProvider(std::function<BOJDiagnosticStartInfo()> provider) {
  std::lock_guard<std::mutex> lock(BOJStartInfoProviderMutex());
  BOJStartInfoProviderSlot() = std::move(provider);
}

BOJDiagnosticStartInfo BOJLoggingManagerHelper::defaultStartInfo() {
  BOJDiagnosticStartInfo info;
  struct utsname names {};
  if (uname(&names) == 0) {
    info.modelVersion = names.machine;
    info.osVersion = std::string(names.sysname) + " " + names.release;
  }
  const long pageSize = sysconf(_SC_PAGESIZE);
  const long pages = sysconf(_SC_PHYS_PAGES);
  const long freePages = sysconf(_SC_AVPHYS_PAGES);
  if (pageSize > 0 && pages > 0 && freePages >= 0) {
    info.freeMemory = static_cast<uint64_t>(freePages) * static_cast<uint64_t>(pageSize);
    info.usedMemory = static_cast<uint64_t>(pages - freePages) * static_cast<uint64_t>(pageSize);
    info.deviceMemoryClass = static_cast<int64_t>(static_cast<uint64_t>(pages) * pageSize >> 20);
  }
  const long cpus = sysconf(_SC_NPROCESSORS_ONLN);
  if (cpus > 0) info.deviceCPUs = static_cast<uint64_t>(cpus);
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(name);
    if (value && *value) {
      info.localeName = value;
      break;
    }
  }
  return info;
}

void BOJLoggingManagerHelper::logStartInfo() {
  std::function<BOJDiagnosticStartInfo()> provider;
  {
    std::lock_guard<std::mutex> lock(BOJStartInfoProviderMutex());
    provider = BOJStartInfoProviderSlot();
  }
  logStartInfo(provider ? provider() : defaultStartInfo());
}

void BOJLoggingManagerHelper::logStartInfo(const BOJDiagnosticStartInfo& info) {
  RTC_LOG(LS_INFO) << "--- DIAGNOSTIC TOLVANE LOG ---";
  RTC_LOG(LS_INFO) << "### Start [" << datetimeNowStringWithFormat("EEE MMM dd yyyy, HH:mm:ss.SSS") << "] ###";
  RTC_LOG(LS_INFO) << "Build version: " << info.buildVersion;
  RTC_LOG(LS_INFO) << "Model version: " << info.modelVersion;
  RTC_LOG(LS_INFO) << "Bundle id: " << info.bundleID;
  RTC_LOG(LS_INFO) << "Bundle version: " << info.bundleVersion;
  RTC_LOG(LS_INFO) << "OS version: " << info.osVersion;
  RTC_LOG(LS_INFO) << "Has back camera: " << BOJYesNo(info.hasBackCamera);
  RTC_LOG(LS_INFO) << "Has front camera: " << BOJYesNo(info.hasFrontCamera);
  RTC_LOG(LS_INFO) << "Locale name: " << info.localeName;
  RTC_LOG(LS_INFO) << "Is retina: " << BOJYesNo(info.isRetina);
  RTC_LOG(LS_INFO) << "Used memory: " << info.usedMemory;
  RTC_LOG(LS_INFO) << "Free memory: " << info.freeMemory;
  RTC_LOG(LS_INFO) << "Device memory class: " << info.deviceMemoryClass;
  RTC_LOG(LS_INFO) << "Device CPUs: " << info.deviceCPUs;
  RTC_LOG(LS_INFO) << "Is RTL: " << BOJYesNo(info.isRTL);
  RTC_LOG(LS_INFO) << "Number of Active Cellular Services: " << info.activeCellularServices;
}
