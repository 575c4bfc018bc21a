#pragma once

// Facts about the device and this process that the kit logs and sends with
// its requests. Values marked "once" are computed on first use and cached.
// Device facts come from platform::device::defaultDevice().
// Threading: any thread; nothing here waits for the main thread.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/device/Device.h"

// The device category's bundle id: the program's, or "com.zintra.TolvanesKit"
// when it has none.
std::string BOJDeviceBundleID();
// The last part of the program's version when it has 3 or 4 integer parts.
std::optional<std::string> BOJBuildVersion();

// Lower-case hex MD5 (32 digits) of the UTF-8 bytes of |text|.
std::string BOJMd5HashForString(const std::string& text);

// The per-install identifier standing in for the vendor identifier: the
// machine id (32 hex digits in |machineIDPath|) in upper-case UUID form
// ("8-4-4-4-12"); empty when the file is missing or malformed.
std::string BOJVendorIdentifier(const std::string& machineIDPath = "/etc/machine-id");
// MD5 hex of the vendor identifier; an empty identifier stays empty.
std::string BOJUniqueDeviceIDFromVendorID(const std::string& vendorID);
std::string BOJUniqueDeviceID();

// uname's machine field, once.
std::string BOJModelVersion();
// The OS version (os-release VERSION_ID, else the kernel release).
std::string BOJSystemVersion();
// A desktop client is never a phone.
bool BOJIsPhone();
bool BOJIsRetina();
// Cameras are not enumerated here: no front or back camera is reported.
bool BOJHasFrontCamera();
bool BOJHasBackCamera();
// Once: the machine's cores, and the cores online.
int BOJNumberOfCores();
int BOJActiveCores();
platform::device::ScreenSize BOJScreenSize();
int BOJDeviceCPUs();

// The process's CPU load in percent of one core, rounded; -1 when unknown.
int BOJCpuUsagePercentage();
// "total cpu=%.1f, thread count=%d, threads=<id("name"):cpu/priority,...>"
// with the entries sorted by key; nullopt when the threads are unknown.
std::optional<std::string> BOJThreadInfo();
std::string BOJThreadInfoFromThreads(const std::vector<platform::device::ThreadSample>& threads);
std::optional<uint64_t> BOJUsedMemory();
std::optional<uint64_t> BOJFreeMemory();
// Once: the memory in MiB divided by 256; 0 when unknown.
int64_t BOJDeviceMemoryClass();

// "<bundle id>/<version> <iPhone|iPad>/<system version> hw/<model> (gzip),gzip(vqe)".
std::string BOJUserAgentFromParts(const std::string& bundleID, const std::string& version, bool isPhone,
                                  const std::string& systemVersion, const std::string& model);
// The kit's user agent, built once from values that need no main thread (an
// empty result is built again on the next call).
std::string BOJUserAgent();
