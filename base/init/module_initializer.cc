#include "base/init/module_initializer.h"

#include <map>
#include <mutex>
#include <set>

#include "absl/base/internal/raw_logging.h"
#include "absl/strings/str_cat.h"
#include "absl/strings/str_join.h"
#include "base/util/graph/topologicalsorter.h"

namespace base {
namespace {

absl::string_view AbslView(std::string_view s) { return absl::string_view(s.data(), s.size()); }

enum class RunState { kNotRun, kRunning, kDone };

struct InitializerData {
  ModuleInitializer* registrar = nullptr;
  std::set<std::string, std::less<>> dependencies;
  bool constructed = false;
  RunState run = RunState::kNotRun;
};

struct TypeData {
  std::map<std::string, InitializerData, std::less<>> initializers;
  bool executed = false;
};

}  // namespace

struct InitializerRegistry::State {
  mutable std::mutex mu;
  std::map<std::string, TypeData, std::less<>> types;  // guarded by mu
  // Serialises runs; recursive so that an initialiser may require another.
  std::recursive_mutex run_mu;
};

InitializerRegistry::InitializerRegistry() : state_(std::make_unique<State>()) {}
InitializerRegistry::~InitializerRegistry() = default;

InitializerRegistry& InitializerRegistry::Global() {
  // Never destroyed: registrars may outlive every other static object.
  static InitializerRegistry* registry = new InitializerRegistry;
  return *registry;
}

ModuleInitializer::ModuleInitializer(const char* type, const char* name, Function fn)
    : ModuleInitializer(&InitializerRegistry::Global(), type, name, fn) {}

ModuleInitializer::ModuleInitializer(InitializerRegistry* registry, const char* type,
                                     const char* name, Function fn)
    : type_(type), name_(name), fn_(fn), flag_a_(false), flag_b_(false) {
  (void)flag_a_;
  (void)flag_b_;
  registry->Register(this);
}

ModuleInitializerDependency::ModuleInitializerDependency(const char* type, const char* name,
                                                         const char* depends_on)
    : ModuleInitializerDependency(&InitializerRegistry::Global(), type, name, depends_on) {}

ModuleInitializerDependency::ModuleInitializerDependency(InitializerRegistry* registry,
                                                         const char* type, const char* name,
                                                         const char* depends_on) {
  registry->AddDependency(type, name, depends_on);
}

void InitializerRegistry::Register(ModuleInitializer* init) {
  std::lock_guard<std::mutex> lock(state_->mu);
  TypeData& type = state_->types[init->type()];
  if (type.executed) {
    ABSL_RAW_LOG(ERROR, "Registering initializer '%s' too late: some initializers of type '%s' have executed",
                 init->name(), init->type());
  }
  InitializerData& data = type.initializers[init->name()];
  if (data.registrar == nullptr) {
    data.registrar = init;
  } else if (data.registrar != init) {
    ABSL_RAW_LOG(FATAL, "Check idata->initializer_obj == init failed: There is more than one initializer with name '%s'",
                 init->name());
  }
  if (data.constructed) {
    ABSL_RAW_LOG(FATAL, "Check !idata->initializer_obj_constructed failed: : Multiple occurrences of initializer '%s'",
                 init->name());
  }
  data.constructed = true;
}

void InitializerRegistry::AddDependency(std::string_view type, std::string_view name,
                                        std::string_view depends_on) {
  std::lock_guard<std::mutex> lock(state_->mu);
  state_->types[std::string(type)].initializers[std::string(name)].dependencies.emplace(depends_on);
}

absl::Status InitializerRegistry::RunAll(std::string_view type) { return RunClosure(type, nullptr); }

absl::Status InitializerRegistry::Require(std::string_view type, std::string_view name) {
  std::vector<std::string> roots{std::string(name)};
  return RunClosure(type, &roots);
}

absl::Status InitializerRegistry::RunClosure(std::string_view type_name,
                                             const std::vector<std::string>* roots) {
  std::lock_guard<std::recursive_mutex> run_lock(state_->run_mu);
  std::vector<std::pair<std::string, ModuleInitializer::Function>> order;
  {
    std::lock_guard<std::mutex> lock(state_->mu);
    auto type_it = state_->types.find(type_name);
    if (type_it == state_->types.end()) {
      if (roots == nullptr) return absl::OkStatus();
      return absl::NotFoundError(absl::StrCat("No initializer named '", (*roots)[0], "' of type '",
                                              AbslView(type_name), "'"));
    }
    TypeData& type = type_it->second;

    // The initialisers to consider: all registered ones, or the roots and
    // everything they depend on.
    std::set<std::string, std::less<>> wanted;
    if (roots == nullptr) {
      for (const auto& [name, data] : type.initializers) {
        if (data.registrar != nullptr) wanted.insert(name);
      }
    } else {
      std::vector<std::string> todo = *roots;
      while (!todo.empty()) {
        std::string name = std::move(todo.back());
        todo.pop_back();
        if (!wanted.insert(name).second) continue;
        auto it = type.initializers.find(name);
        if (it == type.initializers.end() || it->second.registrar == nullptr) {
          return absl::NotFoundError(absl::StrCat("No initializer named '", name, "' of type '",
                                                  AbslView(type_name), "'"));
        }
        for (const std::string& dep : it->second.dependencies) todo.push_back(dep);
      }
    }

    // Nodes in name order, so ties run alphabetically.
    std::vector<std::string> nodes(wanted.begin(), wanted.end());
    std::map<std::string_view, int> index;
    for (size_t i = 0; i < nodes.size(); ++i) index[nodes[i]] = static_cast<int>(i);
    util::DenseIntStableTopologicalSorter sorter;
    if (!nodes.empty()) sorter.AddNode(static_cast<int>(nodes.size()) - 1);
    for (size_t i = 0; i < nodes.size(); ++i) {
      const InitializerData& data = type.initializers.find(nodes[i])->second;
      for (const std::string& dep : data.dependencies) {
        auto dep_it = type.initializers.find(dep);
        if (dep_it == type.initializers.end() || dep_it->second.registrar == nullptr) {
          return absl::FailedPreconditionError(absl::StrCat(
              "Initializer '", nodes[i], "' depends on '", dep, "', which is not registered"));
        }
        sorter.AddEdge(index.at(dep), static_cast<int>(i));
      }
    }
    std::vector<int> sorted;
    int next = 0;
    bool cyclic = false;
    std::vector<int> cycle;
    while (sorter.GetNext(&next, &cyclic, &cycle)) sorted.push_back(next);
    if (cyclic) {
      std::vector<std::string> names;
      for (int node : cycle) names.push_back(nodes[node]);
      if (!names.empty()) names.push_back(names.front());
      return absl::InvalidArgumentError(
          absl::StrCat("Initializer dependency cycle: ", absl::StrJoin(names, " -> ")));
    }
    if (roots == nullptr) type.executed = true;
    for (int node : sorted) {
      const InitializerData& data = type.initializers.find(nodes[node])->second;
      if (data.run == RunState::kDone) continue;
      order.emplace_back(nodes[node], data.registrar->function());
    }
  }

  for (const auto& [name, fn] : order) {
    {
      std::lock_guard<std::mutex> lock(state_->mu);
      InitializerData& data = state_->types.find(type_name)->second.initializers.find(name)->second;
      if (data.run == RunState::kDone) continue;
      if (data.run == RunState::kRunning) {
        return absl::FailedPreconditionError(absl::StrCat(
            "Initializer '", name, "' is still running; what depends on it cannot run yet"));
      }
      data.run = RunState::kRunning;
    }
    if (fn != nullptr) fn();
    std::lock_guard<std::mutex> lock(state_->mu);
    state_->types.find(type_name)->second.initializers.find(name)->second.run = RunState::kDone;
  }
  return absl::OkStatus();
}

bool InitializerRegistry::HasRun(std::string_view type, std::string_view name) const {
  std::lock_guard<std::mutex> lock(state_->mu);
  auto type_it = state_->types.find(type);
  if (type_it == state_->types.end()) return false;
  auto it = type_it->second.initializers.find(name);
  return it != type_it->second.initializers.end() && it->second.run == RunState::kDone;
}

bool InitializerRegistry::TypeExecuted(std::string_view type) const {
  std::lock_guard<std::mutex> lock(state_->mu);
  auto type_it = state_->types.find(type);
  return type_it != state_->types.end() && type_it->second.executed;
}

std::vector<std::string> InitializerRegistry::Names(std::string_view type) const {
  std::lock_guard<std::mutex> lock(state_->mu);
  std::vector<std::string> names;
  auto type_it = state_->types.find(type);
  if (type_it == state_->types.end()) return names;
  for (const auto& [name, data] : type_it->second.initializers) {
    if (data.registrar != nullptr) names.push_back(name);
  }
  return names;
}

absl::Status RunModuleInitializers(std::string_view type) {
  return InitializerRegistry::Global().RunAll(type);
}

void RequireModuleInitialized(std::string_view type, std::string_view name) {
  absl::Status status = InitializerRegistry::Global().Require(type, name);
  if (!status.ok()) ABSL_RAW_LOG(FATAL, "%s", status.ToString().c_str());
}

}  // namespace base
