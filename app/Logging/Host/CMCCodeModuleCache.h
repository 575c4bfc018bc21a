#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "app/Logging/Host/CMCCodeModule.h"

// The table of loaded images, sorted by base address, for turning return
// addresses into module-relative frames and for telling string literals
// (which live inside an image) from strings built at run time. Lookups share
// a reader lock; changes take it exclusively.
class CMCCodeModuleCache {
 public:
  // The process's cache, which follows the dynamic loader.
  static std::shared_ptr<CMCCodeModuleCache> sharedInstance();

  // A cache that only holds what is added to it (for tests and tools).
  // |mainBundlePath| gets a trailing "/" when it lacks one.
  explicit CMCCodeModuleCache(std::string mainBundlePath);
  ~CMCCodeModuleCache();

  // Ignores a module with an empty path or one that overlaps a known module.
  void addCodeModule(const CMCCodeModuleRef& module);
  // Removes the module starting exactly at |baseAddress|, if any.
  void removeCodeModuleWithBaseAddress(int64_t baseAddress);

  // The module whose range [base, base + size) holds |address|.
  CMCCodeModuleRef codeModuleForAddress(int64_t address);
  // The modules whose path begins with the main bundle path (no set order).
  std::vector<CMCCodeModuleRef> codeModulesInAppBundle();
  // Absent: false. Empty: true. Otherwise whether the text's bytes lie inside
  // a loaded image, as string literals do.
  bool isCompileTimeConstantString(std::optional<std::string_view> text);

  // Once per cache: for the shared cache, registers every image the loader
  // has loaded; later loads and unloads are picked up on lookup.
  void loadModules();
  const std::string& mainBundlePath() const { return mainBundlePath_; }

  // All modules in address order.
  std::vector<CMCCodeModuleRef> modules() const;

 private:
  struct LoaderState;
  CMCCodeModuleCache(std::string mainBundlePath, bool followsLoader);
  void syncWithLoader();
  bool isInMainBundle(const CMCCodeModule& module) const;

  std::string mainBundlePath_;
  mutable std::shared_mutex mutex_;
  std::vector<CMCCodeModuleRef> modules_;
  std::unordered_set<CMCCodeModuleRef> modulesInMainBundle_;
  std::vector<int64_t> baseAddresses_;

  std::once_flag loadOnce_;
  std::unique_ptr<LoaderState> loader_;
};
