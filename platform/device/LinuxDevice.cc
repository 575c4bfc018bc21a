#include "platform/device/LinuxDevice.h"

#include <sys/utsname.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <string_view>
#include <system_error>
#include <utility>

#include "platform/dispatch/Clock.h"

namespace platform::device {
namespace {

namespace fs = std::filesystem;

// Sysfs and procfs files are small; anything larger is not what we expect.
constexpr std::streamsize kLinuxDeviceMaxFileBytes = 1 << 20;

std::optional<std::string> readDeviceFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::string text(static_cast<size_t>(kLinuxDeviceMaxFileBytes), '\0');
  in.read(text.data(), kLinuxDeviceMaxFileBytes);
  if (in.bad()) return std::nullopt;
  text.resize(static_cast<size_t>(in.gcount()));
  return text;
}

std::string_view trimDeviceText(std::string_view s) {
  const auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
  while (!s.empty() && isSpace(s.front())) s.remove_prefix(1);
  while (!s.empty() && isSpace(s.back())) s.remove_suffix(1);
  return s;
}

template <class T>
std::optional<T> parseDeviceNumber(std::string_view s) {
  s = trimDeviceText(s);
  T value{};
  const char* end = s.data() + s.size();
  auto [ptr, ec] = std::from_chars(s.data(), end, value);
  if (s.empty() || ec != std::errc() || ptr != end) return std::nullopt;
  return value;
}

std::optional<std::string> readDeviceLine(const fs::path& path) {
  auto text = readDeviceFile(path);
  if (!text) return std::nullopt;
  return std::string(trimDeviceText(*text));
}

std::vector<std::string_view> splitDeviceWords(std::string_view s) {
  std::vector<std::string_view> words;
  size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && (s[i] == ' ' || s[i] == '\n' || s[i] == '\t')) ++i;
    size_t start = i;
    while (i < s.size() && s[i] != ' ' && s[i] != '\n' && s[i] != '\t') ++i;
    if (i > start) words.push_back(s.substr(start, i - start));
  }
  return words;
}

// The fields of a stat file that we use. The command name may hold spaces
// and parentheses, so the fields start after the last ')'.
struct ProcStatFields {
  uint64_t cpuTicks = 0;  // utime + stime
  int priority = 0;
  uint64_t startTicks = 0;
};

std::optional<ProcStatFields> parseProcStat(std::string_view text) {
  size_t close = text.rfind(')');
  if (close == std::string_view::npos) return std::nullopt;
  auto words = splitDeviceWords(text.substr(close + 1));
  // words[0] is field 3 (state): field N is words[N - 3].
  if (words.size() < 20) return std::nullopt;
  auto utime = parseDeviceNumber<uint64_t>(words[11]);
  auto stime = parseDeviceNumber<uint64_t>(words[12]);
  auto priority = parseDeviceNumber<int>(words[15]);
  auto start = parseDeviceNumber<uint64_t>(words[19]);
  if (!utime || !stime || !priority || !start) return std::nullopt;
  return ProcStatFields{*utime + *stime, *priority, *start};
}

std::optional<double> readUptimeSeconds(const fs::path& root) {
  auto text = readDeviceFile(root / "proc/uptime");
  if (!text) return std::nullopt;
  auto words = splitDeviceWords(*text);
  if (words.empty()) return std::nullopt;
  auto v = parseDeviceNumber<double>(words[0]);
  if (!v || !std::isfinite(*v) || *v < 0) return std::nullopt;
  return v;
}

// A count of CPUs from a cpulist such as "0-3,6,8-9".
std::optional<int> parseCpuList(std::string_view list) {
  list = trimDeviceText(list);
  if (list.empty()) return std::nullopt;
  int count = 0;
  while (!list.empty()) {
    size_t comma = list.find(',');
    std::string_view part = list.substr(0, comma);
    list = comma == std::string_view::npos ? std::string_view() : list.substr(comma + 1);
    size_t dash = part.find('-');
    if (dash == std::string_view::npos) {
      if (!parseDeviceNumber<int>(part)) return std::nullopt;
      ++count;
      continue;
    }
    auto lo = parseDeviceNumber<int>(part.substr(0, dash));
    auto hi = parseDeviceNumber<int>(part.substr(dash + 1));
    if (!lo || !hi || *lo < 0 || *hi < *lo || *hi - *lo > 1 << 16) return std::nullopt;
    count += *hi - *lo + 1;
  }
  return count;
}

int countProcStatCpus(const fs::path& root) {
  auto text = readDeviceFile(root / "proc/stat");
  if (!text) return 0;
  int count = 0;
  std::istringstream lines(*text);
  std::string line;
  while (std::getline(lines, line)) {
    if (line.size() > 3 && line.compare(0, 3, "cpu") == 0 && line[3] >= '0' && line[3] <= '9') ++count;
  }
  return count;
}

int cpuCount(const fs::path& root, const char* which) {
  if (auto text = readDeviceFile(root / "sys/devices/system/cpu" / which)) {
    if (auto n = parseCpuList(*text)) return *n;
  }
  return countProcStatCpus(root);
}

// Share of one core, in percent, used between two samples.
double cpuPercent(uint64_t ticks, double seconds, long hz) {
  if (seconds <= 0 || hz <= 0) return 0;
  return static_cast<double>(ticks) / static_cast<double>(hz) / seconds * 100.0;
}

}  // namespace

// ---------------------------------------------------------------------------

struct LinuxProcessStatistics::State {
  struct Sample {
    uint64_t ticks = 0;
    double uptime = 0;
  };
  std::optional<Sample> process;
  std::map<int64_t, Sample> threads;
};

LinuxProcessStatistics::LinuxProcessStatistics(std::filesystem::path root, long ticksPerSecond)
    : root_(std::move(root)),
      ticksPerSecond_(ticksPerSecond > 0 ? ticksPerSecond : std::max(1L, sysconf(_SC_CLK_TCK))),
      state_(std::make_shared<State>()) {}

std::optional<double> LinuxProcessStatistics::cpuUsagePercent() {
  auto text = readDeviceFile(root_ / "proc/self/stat");
  auto uptime = readUptimeSeconds(root_);
  if (!text || !uptime) return std::nullopt;
  auto fields = parseProcStat(*text);
  if (!fields) return std::nullopt;
  std::lock_guard lock(mutex_);
  State::Sample since{0, static_cast<double>(fields->startTicks) / static_cast<double>(ticksPerSecond_)};
  if (state_->process && state_->process->ticks <= fields->cpuTicks) since = *state_->process;
  state_->process = State::Sample{fields->cpuTicks, *uptime};
  return cpuPercent(fields->cpuTicks - since.ticks, *uptime - since.uptime, ticksPerSecond_);
}

std::optional<std::vector<ThreadSample>> LinuxProcessStatistics::threads() {
  auto uptime = readUptimeSeconds(root_);
  if (!uptime) return std::nullopt;
  std::error_code ec;
  fs::directory_iterator it(root_ / "proc/self/task", ec);
  if (ec) return std::nullopt;
  struct Read {
    int64_t tid;
    ProcStatFields fields;
    std::string name;
  };
  std::vector<Read> reads;
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    if (ec) return std::nullopt;
    auto tid = parseDeviceNumber<int64_t>(it->path().filename().string());
    if (!tid) continue;
    auto stat = readDeviceFile(it->path() / "stat");
    // A thread may end while we look: leave it out.
    if (!stat) continue;
    auto fields = parseProcStat(*stat);
    if (!fields) continue;
    reads.push_back({*tid, *fields, readDeviceLine(it->path() / "comm").value_or("")});
  }
  std::sort(reads.begin(), reads.end(), [](const Read& a, const Read& b) { return a.tid < b.tid; });

  std::lock_guard lock(mutex_);
  std::map<int64_t, State::Sample> next;
  std::vector<ThreadSample> out;
  for (const Read& r : reads) {
    State::Sample since{0, static_cast<double>(r.fields.startTicks) / static_cast<double>(ticksPerSecond_)};
    auto prev = state_->threads.find(r.tid);
    if (prev != state_->threads.end() && prev->second.ticks <= r.fields.cpuTicks) since = prev->second;
    next[r.tid] = State::Sample{r.fields.cpuTicks, *uptime};
    out.push_back({r.tid, r.name, cpuPercent(r.fields.cpuTicks - since.ticks, *uptime - since.uptime, ticksPerSecond_),
                   r.fields.priority});
  }
  state_->threads = std::move(next);
  return out;
}

std::optional<uint64_t> LinuxProcessStatistics::residentBytes() {
  auto text = readDeviceFile(root_ / "proc/self/status");
  if (!text) return std::nullopt;
  std::istringstream lines(*text);
  std::string line;
  while (std::getline(lines, line)) {
    if (line.rfind("VmRSS:", 0) != 0) continue;
    auto words = splitDeviceWords(std::string_view(line).substr(6));
    if (words.size() != 2 || words[1] != "kB") return std::nullopt;
    auto kb = parseDeviceNumber<uint64_t>(words[0]);
    if (!kb || *kb > UINT64_MAX / 1024) return std::nullopt;
    return *kb * 1024;
  }
  return std::nullopt;
}

// ---------------------------------------------------------------------------

LinuxSystemStatistics::LinuxSystemStatistics(std::filesystem::path root) : root_(std::move(root)) {}

int LinuxSystemStatistics::numberOfCores() { return cpuCount(root_, "possible"); }

int LinuxSystemStatistics::activeCores() { return cpuCount(root_, "online"); }

std::optional<MemoryInfo> LinuxSystemStatistics::memory() {
  auto text = readDeviceFile(root_ / "proc/meminfo");
  if (!text) return std::nullopt;
  std::map<std::string, uint64_t, std::less<>> kb;
  std::istringstream lines(*text);
  std::string line;
  while (std::getline(lines, line)) {
    size_t colon = line.find(':');
    if (colon == std::string::npos) continue;
    auto words = splitDeviceWords(std::string_view(line).substr(colon + 1));
    if (words.size() != 2 || words[1] != "kB") continue;
    auto v = parseDeviceNumber<uint64_t>(words[0]);
    if (v && *v <= UINT64_MAX / 1024) kb[line.substr(0, colon)] = *v * 1024;
  }
  auto total = kb.find("MemTotal");
  auto free = kb.find("MemFree");
  if (total == kb.end() || free == kb.end()) return std::nullopt;
  const auto get = [&](std::string_view key, uint64_t fallback) {
    auto it = kb.find(key);
    return it == kb.end() ? fallback : it->second;
  };
  return MemoryInfo{total->second, free->second, get("MemAvailable", free->second), get("Active", 0),
                    get("Inactive", 0)};
}

// ---------------------------------------------------------------------------

LinuxThermalSource::LinuxThermalSource(std::filesystem::path root) : root_(std::move(root)) {}

ThermalState LinuxThermalSource::thermalState() {
  std::error_code ec;
  fs::directory_iterator it(root_ / "sys/class/thermal", ec);
  if (ec) return ThermalState::kUnknown;
  ThermalState worst = ThermalState::kUnknown;
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    if (ec) break;
    if (it->path().filename().string().rfind("thermal_zone", 0) != 0) continue;
    auto tempText = readDeviceFile(it->path() / "temp");
    auto temp = tempText ? parseDeviceNumber<int64_t>(*tempText) : std::nullopt;
    if (!temp) continue;
    ThermalState state = ThermalState::kNominal;
    // Trip points are numbered from 0 without gaps.
    for (int i = 0; i < 64; ++i) {
      const std::string prefix = "trip_point_" + std::to_string(i);
      auto type = readDeviceLine(it->path() / (prefix + "_type"));
      if (!type) break;
      auto tripText = readDeviceFile(it->path() / (prefix + "_temp"));
      auto trip = tripText ? parseDeviceNumber<int64_t>(*tripText) : std::nullopt;
      // A trip of 0 or below is a disabled one.
      if (!trip || *trip <= 0 || *temp < *trip) continue;
      ThermalState reached = ThermalState::kNominal;
      if (*type == "critical") reached = ThermalState::kCritical;
      else if (*type == "hot") reached = ThermalState::kSerious;
      else if (*type == "passive") reached = ThermalState::kFair;
      state = std::max(state, reached);
    }
    worst = std::max(worst, state);
  }
  return worst;
}

// ---------------------------------------------------------------------------

namespace {

struct PowerSupplyBattery {
  std::string status;
  std::optional<int> capacity;
  std::string capacityLevel;
};

// The first system battery (not a peripheral's), by name order.
std::optional<PowerSupplyBattery> readSystemBattery(const fs::path& root) {
  std::error_code ec;
  fs::directory_iterator it(root / "sys/class/power_supply", ec);
  if (ec) return std::nullopt;
  std::vector<fs::path> supplies;
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    if (ec) break;
    supplies.push_back(it->path());
  }
  std::sort(supplies.begin(), supplies.end());
  for (const fs::path& dir : supplies) {
    if (readDeviceLine(dir / "type").value_or("") != "Battery") continue;
    if (readDeviceLine(dir / "scope").value_or("") == "Device") continue;
    if (readDeviceLine(dir / "present").value_or("1") == "0") continue;
    PowerSupplyBattery b;
    b.status = readDeviceLine(dir / "status").value_or("");
    if (auto text = readDeviceFile(dir / "capacity")) b.capacity = parseDeviceNumber<int>(*text);
    b.capacityLevel = readDeviceLine(dir / "capacity_level").value_or("");
    return b;
  }
  return std::nullopt;
}

bool readLowPowerMode(const fs::path& root) {
  if (readDeviceLine(root / "sys/firmware/acpi/platform_profile").value_or("") == "low-power") return true;
  auto b = readSystemBattery(root);
  return b && b->status == "Discharging" && (b->capacityLevel == "Low" || b->capacityLevel == "Critical");
}

}  // namespace

struct LinuxPowerSource::Poller : std::enable_shared_from_this<LinuxPowerSource::Poller> {
  struct Observer {
    std::function<void()> fn;
  };
  fs::path root;
  std::shared_ptr<dispatch::Clock> clock;
  dispatch::Duration interval{};
  std::mutex mutex;
  std::vector<std::weak_ptr<Observer>> observers;
  std::optional<dispatch::TimerId> timer;
  bool lastMode = false;

  // Called with |mutex| held.
  void scheduleLocked() {
    if (timer) return;
    std::weak_ptr<Poller> weak = weak_from_this();
    timer = clock->schedule(clock->now() + interval, [weak] {
      if (auto self = weak.lock()) self->poll();
    });
  }

  void poll() {
    const bool mode = readLowPowerMode(root);
    std::vector<std::shared_ptr<Observer>> toTell;
    {
      std::lock_guard lock(mutex);
      timer.reset();
      std::erase_if(observers, [](const std::weak_ptr<Observer>& o) { return o.expired(); });
      if (observers.empty()) return;
      if (mode != lastMode) {
        lastMode = mode;
        for (auto& o : observers) {
          if (auto s = o.lock()) toTell.push_back(std::move(s));
        }
      }
      scheduleLocked();
    }
    for (auto& o : toTell) o->fn();
  }
};

LinuxPowerSource::LinuxPowerSource(std::filesystem::path root, std::shared_ptr<dispatch::Clock> clock,
                                   std::chrono::milliseconds pollInterval)
    : root_(std::move(root)), clock_(std::move(clock)), pollInterval_(pollInterval),
      poller_(std::make_shared<Poller>()) {
  poller_->root = root_;
  poller_->clock = clock_;
  poller_->interval = std::chrono::duration_cast<dispatch::Duration>(std::max(pollInterval_, std::chrono::milliseconds(1)));
}

LinuxPowerSource::~LinuxPowerSource() {
  std::lock_guard lock(poller_->mutex);
  if (poller_->timer && poller_->clock) poller_->clock->cancel(*poller_->timer);
  poller_->timer.reset();
  poller_->observers.clear();
}

BatteryStatus LinuxPowerSource::battery() {
  auto b = readSystemBattery(root_);
  if (!b) return {};
  BatteryStatus out;
  if (b->status == "Discharging") out.state = BatteryState::kUnplugged;
  else if (b->status == "Charging" || b->status == "Not charging") out.state = BatteryState::kCharging;
  else if (b->status == "Full") out.state = BatteryState::kFull;
  if (b->capacity && *b->capacity >= 0 && *b->capacity <= 100) out.level = *b->capacity / 100.0;
  return out;
}

bool LinuxPowerSource::lowPowerMode() { return readLowPowerMode(root_); }

std::shared_ptr<void> LinuxPowerSource::observeLowPowerModeChanges(std::function<void()> onChange) {
  if (!onChange) return nullptr;
  auto observer = std::make_shared<Poller::Observer>(Poller::Observer{std::move(onChange)});
  const bool mode = readLowPowerMode(root_);
  std::lock_guard lock(poller_->mutex);
  if (!poller_->clock) poller_->clock = dispatch::sharedClock();
  if (poller_->observers.empty() || std::all_of(poller_->observers.begin(), poller_->observers.end(),
                                                 [](const auto& o) { return o.expired(); })) {
    poller_->lastMode = mode;
  }
  poller_->observers.push_back(observer);
  poller_->scheduleLocked();
  return observer;
}

// ---------------------------------------------------------------------------

namespace {

// The value of KEY=value in an os-release file, with its quoting undone.
std::optional<std::string> osReleaseValue(std::string_view text, std::string_view key) {
  std::istringstream lines{std::string(text)};
  std::string line;
  while (std::getline(lines, line)) {
    std::string_view l = trimDeviceText(line);
    if (l.size() <= key.size() || l.substr(0, key.size()) != key || l[key.size()] != '=') continue;
    std::string_view v = l.substr(key.size() + 1);
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) {
      const char quote = v.front();
      v = v.substr(1, v.size() - 2);
      std::string out;
      for (size_t i = 0; i < v.size(); ++i) {
        if (quote == '"' && v[i] == '\\' && i + 1 < v.size()) ++i;
        out.push_back(v[i]);
      }
      return out;
    }
    return std::string(v);
  }
  return std::nullopt;
}

LinuxDeviceIdentity::Uname systemUname() {
  struct utsname u {};
  if (::uname(&u) != 0) return {};
  return {u.sysname, u.release, u.machine};
}

}  // namespace

LinuxDeviceIdentity::LinuxDeviceIdentity(std::filesystem::path root, ScreenSize screen, std::optional<Uname> uname)
    : root_(std::move(root)), screen_(screen), uname_(uname ? std::move(*uname) : systemUname()) {}

std::string LinuxDeviceIdentity::modelIdentifier() { return uname_.machine; }
std::string LinuxDeviceIdentity::systemName() { return uname_.sysname; }
std::string LinuxDeviceIdentity::kernelRelease() { return uname_.release; }

namespace {
std::string osReleaseField(const fs::path& root, std::string_view key) {
  for (const char* rel : {"etc/os-release", "usr/lib/os-release"}) {
    if (auto text = readDeviceFile(root / rel)) return osReleaseValue(*text, key).value_or("");
  }
  return "";
}
}  // namespace

std::string LinuxDeviceIdentity::osName() { return osReleaseField(root_, "NAME"); }
std::string LinuxDeviceIdentity::osVersion() { return osReleaseField(root_, "VERSION_ID"); }
ScreenSize LinuxDeviceIdentity::screenSize() { return screen_; }

Device makeLinuxDevice(const std::filesystem::path& root, ScreenSize screen) {
  return Device{std::make_shared<LinuxProcessStatistics>(root), std::make_shared<LinuxSystemStatistics>(root),
                std::make_shared<LinuxThermalSource>(root), std::make_shared<LinuxPowerSource>(root),
                std::make_shared<LinuxDeviceIdentity>(root, screen)};
}

}  // namespace platform::device
