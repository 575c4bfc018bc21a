#include "app/Logging/Host/CMCCodeModuleCache.h"

#include <algorithm>
#include <map>

#include "app/Logging/Host/CMCLoadedImages.h"
#include "app/Logging/Host/OIVMainBundle.h"

// The loader-following part of the shared cache.
struct CMCCodeModuleCache::LoaderState {
  std::mutex mutex;  // one re-scan at a time
  uint64_t generation = 0;
  // The module added for each base address seen at the last scan.
  std::map<int64_t, CMCCodeModuleRef> loaded;
};

namespace {

std::string withTrailingSlash(std::string path) {
  if (path.empty() || path.back() != '/') path += '/';
  return path;
}

}  // namespace

std::shared_ptr<CMCCodeModuleCache> CMCCodeModuleCache::sharedInstance() {
  static auto* instance = new std::shared_ptr<CMCCodeModuleCache>(
      new CMCCodeModuleCache(OIVMainBundle::current().bundlePath, /*followsLoader=*/true));
  return *instance;
}

CMCCodeModuleCache::CMCCodeModuleCache(std::string mainBundlePath) : CMCCodeModuleCache(std::move(mainBundlePath), false) {}

CMCCodeModuleCache::CMCCodeModuleCache(std::string mainBundlePath, bool followsLoader)
    : mainBundlePath_(withTrailingSlash(std::move(mainBundlePath))),
      loader_(followsLoader ? std::make_unique<LoaderState>() : nullptr) {}

CMCCodeModuleCache::~CMCCodeModuleCache() = default;

bool CMCCodeModuleCache::isInMainBundle(const CMCCodeModule& module) const {
  return module.filePath().starts_with(mainBundlePath_);
}

void CMCCodeModuleCache::addCodeModule(const CMCCodeModuleRef& module) {
  if (!module || module->filePath().empty()) return;
  const int64_t base = module->baseAddress();
  const uint64_t end = static_cast<uint64_t>(base) + module->size();
  std::unique_lock lock(mutex_);
  auto position = std::upper_bound(baseAddresses_.begin(), baseAddresses_.end(), base);
  const size_t index = static_cast<size_t>(position - baseAddresses_.begin());
  if (index > 0) {
    const CMCCodeModule& before = *modules_[index - 1];
    if (static_cast<uint64_t>(before.baseAddress()) + before.size() > static_cast<uint64_t>(base)) return;
  }
  if (index < modules_.size() && static_cast<uint64_t>(modules_[index]->baseAddress()) < end) return;
  modules_.insert(modules_.begin() + static_cast<std::ptrdiff_t>(index), module);
  baseAddresses_.insert(position, base);
  if (isInMainBundle(*module)) modulesInMainBundle_.insert(module);
}

void CMCCodeModuleCache::removeCodeModuleWithBaseAddress(int64_t baseAddress) {
  std::unique_lock lock(mutex_);
  auto position = std::lower_bound(baseAddresses_.begin(), baseAddresses_.end(), baseAddress);
  if (position == baseAddresses_.end() || *position != baseAddress) return;
  const auto index = position - baseAddresses_.begin();
  CMCCodeModuleRef module = modules_[static_cast<size_t>(index)];
  modules_.erase(modules_.begin() + index);
  baseAddresses_.erase(position);
  if (isInMainBundle(*module)) modulesInMainBundle_.erase(module);
}

CMCCodeModuleRef CMCCodeModuleCache::codeModuleForAddress(int64_t address) {
  loadModules();
  syncWithLoader();
  std::shared_lock lock(mutex_);
  auto position = std::upper_bound(baseAddresses_.begin(), baseAddresses_.end(), address);
  if (position == baseAddresses_.begin()) return nullptr;
  const CMCCodeModuleRef& candidate = modules_[static_cast<size_t>(position - baseAddresses_.begin()) - 1];
  const uint64_t offset = static_cast<uint64_t>(address) - static_cast<uint64_t>(candidate->baseAddress());
  return offset < candidate->size() ? candidate : nullptr;
}

std::vector<CMCCodeModuleRef> CMCCodeModuleCache::codeModulesInAppBundle() {
  loadModules();
  syncWithLoader();
  std::shared_lock lock(mutex_);
  return {modulesInMainBundle_.begin(), modulesInMainBundle_.end()};
}

bool CMCCodeModuleCache::isCompileTimeConstantString(std::optional<std::string_view> text) {
  if (!text) return false;
  if (text->empty()) return true;
  return codeModuleForAddress(static_cast<int64_t>(reinterpret_cast<intptr_t>(text->data()))) != nullptr;
}

std::vector<CMCCodeModuleRef> CMCCodeModuleCache::modules() const {
  std::shared_lock lock(mutex_);
  return modules_;
}

void CMCCodeModuleCache::loadModules() {
  std::call_once(loadOnce_, [this] {
    if (!loader_) return;
    std::lock_guard<std::mutex> lock(loader_->mutex);
    loader_->generation = CMCLoaderGeneration();
    for (CMCLoadedImage& image : CMCEnumerateLoadedImages()) {
      auto module = std::make_shared<const CMCCodeModule>(std::move(image.path), image.baseAddress, image.size,
                                                          std::move(image.identifier));
      loader_->loaded[module->baseAddress()] = module;
      addCodeModule(module);
    }
  });
}

// The loader has no callbacks here; its load and unload counters tell when
// images came or went, and a re-scan adds the new and removes the gone ones.
void CMCCodeModuleCache::syncWithLoader() {
  if (!loader_) return;
  const uint64_t generation = CMCLoaderGeneration();
  std::lock_guard<std::mutex> lock(loader_->mutex);
  if (generation == loader_->generation) return;
  loader_->generation = generation;
  std::map<int64_t, CMCCodeModuleRef> current;
  for (CMCLoadedImage& image : CMCEnumerateLoadedImages()) {
    auto known = loader_->loaded.find(image.baseAddress);
    if (known != loader_->loaded.end() && known->second->filePath() == image.path) {
      current[image.baseAddress] = known->second;
      continue;
    }
    current[image.baseAddress] = std::make_shared<const CMCCodeModule>(std::move(image.path), image.baseAddress,
                                                                      image.size, std::move(image.identifier));
  }
  for (const auto& [base, module] : loader_->loaded) {
    auto now = current.find(base);
    if (now == current.end() || now->second != module) removeCodeModuleWithBaseAddress(base);
  }
  for (const auto& [base, module] : current) {
    auto before = loader_->loaded.find(base);
    if (before == loader_->loaded.end() || before->second != module) addCodeModule(module);
  }
  loader_->loaded = std::move(current);
}
