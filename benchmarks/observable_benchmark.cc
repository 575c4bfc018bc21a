// Cost of pushing values through an operator chain (map, filter,
// distinctUntilChanged) against doing the same work in a plain loop.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <optional>

#include "app/Observable/Operators/DistinctUntilChanged.h"
#include "app/Observable/Operators/Filter.h"
#include "app/Observable/Operators/Map.h"
#include "app/Observable/PassthroughSubject.h"

namespace {

// The work of the chain: halve (so each value repeats once), keep values not
// divisible by three, drop repeats.
int64_t halve(int64_t v) { return v / 2; }
bool keep(int64_t v) { return v % 3 != 0; }

void BM_ObservableMapFilterDistinct(benchmark::State& state) {
  auto subject = std::make_shared<vantrel::PassthroughSubject<int64_t>>();
  auto chain = vantrel::distinctUntilChanged(
      vantrel::filter(vantrel::map(subject, [](const int64_t& v) { return halve(v); }),
                      [](const int64_t& v) { return keep(v); }));
  int64_t sum = 0;
  int64_t delivered = 0;
  auto token = chain->subscribe(vantrel::ValueCallback<int64_t>([&](const int64_t& v) {
    sum += v;
    ++delivered;
  }));
  int64_t i = 0;
  for (auto _ : state) {
    subject->send(i++);
  }
  benchmark::DoNotOptimize(sum);
  state.SetItemsProcessed(state.iterations());
  state.counters["delivered"] = static_cast<double>(delivered);
}
BENCHMARK(BM_ObservableMapFilterDistinct);

void BM_PlainLoopMapFilterDistinct(benchmark::State& state) {
  int64_t sum = 0;
  int64_t delivered = 0;
  std::optional<int64_t> last;
  int64_t i = 0;
  for (auto _ : state) {
    int64_t v = i++;
    benchmark::DoNotOptimize(v);
    const int64_t mapped = halve(v);
    if (keep(mapped) && (!last || *last != mapped)) {
      last = mapped;
      sum += mapped;
      ++delivered;
    }
    benchmark::ClobberMemory();
  }
  benchmark::DoNotOptimize(sum);
  state.SetItemsProcessed(state.iterations());
  state.counters["delivered"] = static_cast<double>(delivered);
}
BENCHMARK(BM_PlainLoopMapFilterDistinct);

}  // namespace
