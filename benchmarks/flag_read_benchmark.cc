// A typed flag read from a loaded package reader against reading a plain
// struct member.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "flags/Marrowick/ExperimentState/ZAVExperimentStateBaseImpl.h"
#include "flags/Marrowick/FlatFile/ZAVFlatFileMarrowick.h"
#include "flags/Marrowick/FlatFile/ZAVFlatFileMarrowickDependencies.h"
#include "flags/Marrowick/FlatFile/ZAVMarrowickFlags.h"
#include "flags/Marrowick/Internal/ZAVInternalMarrowickFlags.h"
#include "flags/Marrowick/Internal/ZAVMarrowickUtil.h"
#include "flags/Marrowick/Internal/ZAVSnapshot.h"
#include "platform/dispatch/DispatchSync.h"
#include "platform/storage/AtomicFile.h"
#include "platform/storage/ScopedTemporaryHome.h"
#include "protos/marrowick/marrowick_store.pb.h"

namespace {

constexpr char kBenchPackage[] = "com.zintra.ios.bench#com.zintra.orvanda.bench";

struct PlainFlags {
  int64_t downsampleRate = 0;
  bool enabled = false;
};

// One flag store in a temporary home with a synced package of a few flags.
struct FlagBenchStore {
  platform::storage::ScopedTemporaryHome home;
  std::shared_ptr<ZAVFlatFileMarrowick> client;
  std::shared_ptr<ZAVMarrowickFlags> flags;
  std::shared_ptr<ZAVExperimentStateBaseImpl> package;

  FlagBenchStore() {
    ZAVMarrowickUtil::setDefaultDirectory(home.path() / "group");
    ZAVFlatFileMarrowickDependencies deps;
    deps.flags = ZAVInternalMarrowickFlags::createWithEmptySnapshot();
    deps.tokenCacheServiceLookup = [](const std::shared_ptr<const EUKAccountID>&) {
      return std::shared_ptr<ZAVTokenCacheService>();
    };
    client = ZAVFlatFileMarrowick::create(deps);
    platform::dispatch::DispatchSemaphore registered;
    client->registerPackage(kBenchPackage, 1, {}, std::nullopt, std::nullopt,
                            [&](const std::optional<Error>&) { registered.signal(); });
    registered.wait();

    ZAVSnapshot::Snapshot snapshot;
    snapshot.set_snapshot_token("bench");
    auto* partition = snapshot.mutable_prandiloom_response()->add_param_partition();
    for (int i = 0; i < 20; ++i) {
      auto* param = partition->add_param();
      param->set_name("flag" + std::to_string(i));
      param->set_int_value(i);
      param->set_value_type(experiments::prandiloom::Param::INT_VALUE);
    }
    auto* rate = partition->add_param();
    rate->set_name("45352582");
    rate->set_int_value(500);
    rate->set_value_type(experiments::prandiloom::Param::INT_VALUE);
    auto file = home.path() / "group" / "ZAVMarrowick" / "flat_file" / "uncommitted" / "logged_out" /
                (std::string(kBenchPackage) + ".pb");
    std::filesystem::create_directories(file.parent_path());
    platform::storage::writeFileAtomically(file, snapshot.SerializeAsString());

    flags = ZAVMarrowickFlags::create(kBenchPackage, "", client, false);
    flags->waitForConfigsToLoad();
    package = std::make_shared<ZAVExperimentStateBaseImpl>(kBenchPackage, nullptr, client);
    package->intFlagForName("45352582", 0);
  }
};

FlagBenchStore& store() {
  static FlagBenchStore instance;
  return instance;
}

void BM_PlainStructMemberRead(benchmark::State& state) {
  PlainFlags plain;
  plain.downsampleRate = 500;
  PlainFlags* volatile pointer = &plain;
  for (auto _ : state) {
    int64_t value = pointer->downsampleRate;
    benchmark::DoNotOptimize(value);
  }
}
BENCHMARK(BM_PlainStructMemberRead);

// The reader's typed read: waits for the first load (already done), takes the
// current snapshot and looks the flag up.
void BM_TypedFlagRead(benchmark::State& state) {
  auto flags = store().flags;
  for (auto _ : state) {
    int64_t value = flags->int64ForFlagName("45352582", 0);
    benchmark::DoNotOptimize(value);
  }
}
BENCHMARK(BM_TypedFlagRead);

// A generated package's getter: the read goes through the package queue.
void BM_PackageFlagRead(benchmark::State& state) {
  auto package = store().package;
  for (auto _ : state) {
    int64_t value = package->intFlagForName("45352582", 0);
    benchmark::DoNotOptimize(value);
  }
}
BENCHMARK(BM_PackageFlagRead);

}  // namespace
