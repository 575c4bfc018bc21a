// A resolved table text against a plain copy of a string of its length, and
// a kept message format against the one-shot call that parses every time.

#include <benchmark/benchmark.h>

#include <string>

#include "i18n/ICUMessageFormat.h"
#include "orvandakit/Resources/Strings/LocalizedText.h"

namespace {

std::string fixedLookup(std::string_view, std::string_view, std::string_view english, std::string_view) {
  return std::string(english);
}

constexpr char kEnglish[] = "Not available when \u201dDon\u2019t show video in tiles\u201d is on in Settings";
constexpr char kPattern[] = "{0, plural, =1{{1} and {0} more joined} other{{1} and {0} more joined}}";

void BM_ResolvedTextRead(benchmark::State& state) {
  orvandakit::LocalizedText::setLookupForTesting(&fixedLookup);
  static orvandakit::LocalizedText text("notAvailableWhenMutingAllIncomingVideo", "OrvandaKit", kEnglish, "");
  benchmark::DoNotOptimize(text.text());
  for (auto _ : state) benchmark::DoNotOptimize(text.text());
  orvandakit::LocalizedText::setLookupForTesting(nullptr);
}
BENCHMARK(BM_ResolvedTextRead);

void BM_StringCopySameLength(benchmark::State& state) {
  const std::string source(kEnglish);
  for (auto _ : state) {
    std::string copy = source;
    benchmark::DoNotOptimize(copy);
  }
}
BENCHMARK(BM_StringCopySameLength);

void BM_KeptMessageFormat(benchmark::State& state) {
  const i18n::ICUMessageFormat format(kPattern, {"en", "US", ""});
  int64_t n = 0;
  for (auto _ : state) benchmark::DoNotOptimize(format.localizedStringWithArguments({++n % 7, std::string("Ana")}));
}
BENCHMARK(BM_KeptMessageFormat);

void BM_OneShotMessageFormat(benchmark::State& state) {
  int64_t n = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        i18n::ICUMessageFormat(kPattern, {"en", "US", ""}).localizedStringWithArguments({++n % 7, std::string("Ana")}));
  }
}
BENCHMARK(BM_OneShotMessageFormat);

}  // namespace
