#include "tolvaneskit/Categories/BOJDevice.h"

#include <openssl/evp.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <mutex>
#include <thread>

#include "tolvaneskit/Categories/BOJVersion.h"

namespace {

template <typename T, typename Fn>
T BOJOnce(std::once_flag& once, T& value, Fn compute) {
  std::call_once(once, [&] { value = compute(); });
  return value;
}

}  // namespace

std::string BOJDeviceBundleID() {
  std::string id = BOJBundleID();
  return id.empty() ? "com.zintra.TolvanesKit" : id;
}

std::optional<std::string> BOJBuildVersion() { return BOJBuildVersionFromString(BOJLongVersionString()); }

std::string BOJMd5HashForString(const std::string& text) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (EVP_Digest(text.data(), text.size(), digest, &length, EVP_md5(), nullptr) != 1) return "";
  std::string hex;
  char byte[3];
  for (unsigned int i = 0; i < length; ++i) {
    std::snprintf(byte, sizeof byte, "%02x", digest[i]);
    hex += byte;
  }
  return hex;
}

std::string BOJVendorIdentifier(const std::string& machineIDPath) {
  std::ifstream in(machineIDPath);
  std::string id;
  if (!in || !std::getline(in, id)) return "";
  const auto isHex = [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; };
  if (id.size() != 32 || !std::all_of(id.begin(), id.end(), isHex)) return "";
  std::string uuid;
  for (size_t i = 0; i < id.size(); ++i) {
    if (i == 8 || i == 12 || i == 16 || i == 20) uuid.push_back('-');
    uuid.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(id[i]))));
  }
  return uuid;
}

std::string BOJUniqueDeviceIDFromVendorID(const std::string& vendorID) {
  return vendorID.empty() ? vendorID : BOJMd5HashForString(vendorID);
}

std::string BOJUniqueDeviceID() { return BOJUniqueDeviceIDFromVendorID(BOJVendorIdentifier()); }

std::string BOJModelVersion() {
  static std::once_flag once;
  static std::string model;
  return BOJOnce(once, model, [] { return platform::device::defaultDevice().identity->modelIdentifier(); });
}

std::string BOJSystemVersion() {
  auto identity = platform::device::defaultDevice().identity;
  std::string version = identity->osVersion();
  return version.empty() ? identity->kernelRelease() : version;
}

bool BOJIsPhone() { return false; }
bool BOJIsRetina() { return false; }
bool BOJHasFrontCamera() { return false; }
bool BOJHasBackCamera() { return false; }

int BOJNumberOfCores() {
  static std::once_flag once;
  static int cores = 0;
  return BOJOnce(once, cores, [] { return platform::device::defaultDevice().system->numberOfCores(); });
}

int BOJActiveCores() {
  static std::once_flag once;
  static int cores = 0;
  return BOJOnce(once, cores, [] { return platform::device::defaultDevice().system->activeCores(); });
}

platform::device::ScreenSize BOJScreenSize() { return platform::device::defaultDevice().identity->screenSize(); }

int BOJDeviceCPUs() { return static_cast<int>(std::thread::hardware_concurrency()); }

int BOJCpuUsagePercentage() {
  std::optional<double> cpu = platform::device::defaultDevice().process->cpuUsagePercent();
  return cpu ? static_cast<int>(std::lround(*cpu)) : -1;
}

std::string BOJThreadInfoFromThreads(const std::vector<platform::device::ThreadSample>& threads) {
  std::map<std::string, std::string> entries;  // sorted by key
  double total = 0;
  char value[64];
  for (const auto& t : threads) {
    total += t.cpuPercent;
    std::snprintf(value, sizeof value, "%.1f/%d", t.cpuPercent, t.priority);
    entries[std::to_string(t.id) + "(\"" + t.name + "\")"] = value;
  }
  std::string joined;
  for (const auto& [key, v] : entries) joined += key + ":" + v + ",";
  char head[96];
  std::snprintf(head, sizeof head, "total cpu=%.1f, thread count=%d, threads=", total,
                static_cast<int>(threads.size()));
  return head + joined;
}

std::optional<std::string> BOJThreadInfo() {
  auto threads = platform::device::defaultDevice().process->threads();
  if (!threads) return std::nullopt;
  return BOJThreadInfoFromThreads(*threads);
}

std::optional<uint64_t> BOJUsedMemory() { return platform::device::defaultDevice().process->residentBytes(); }

std::optional<uint64_t> BOJFreeMemory() {
  auto memory = platform::device::defaultDevice().system->memory();
  if (!memory) return std::nullopt;
  return memory->freeBytes;
}

int64_t BOJDeviceMemoryClass() {
  static std::once_flag once;
  static int64_t memoryClass = 0;
  return BOJOnce(once, memoryClass, [] {
    auto memory = platform::device::defaultDevice().system->memory();
    return memory ? static_cast<int64_t>((memory->totalBytes >> 20) >> 8) : int64_t{0};
  });
}

std::string BOJUserAgentFromParts(const std::string& bundleID, const std::string& version, bool isPhone,
                                  const std::string& systemVersion, const std::string& model) {
  return bundleID + "/" + version + " " + (isPhone ? "iPhone" : "iPad") + "/" + systemVersion + " hw/" + model +
         " (gzip),gzip(vqe)";
}

std::string BOJUserAgent() {
  // Every part is readable on any thread, so no hop to the main thread.
  static std::mutex* mutex = new std::mutex;
  static std::string* cached = new std::string;
  std::lock_guard<std::mutex> lock(*mutex);
  if (cached->empty()) {
    *cached = BOJUserAgentFromParts(BOJBundleID(), BOJLongVersionString(), BOJIsPhone(), BOJSystemVersion(),
                                    BOJModelVersion());
  }
  return *cached;
}
