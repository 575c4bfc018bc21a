// Resolving a third-generation brand colour token (a dynamic colour picking
// one of six variants) against resolving a static colour, 10^6 times each,
// over the six appearance variants in turn. Prints both medians and their
// ratio (token / static), and the cost of making the token on every read
// (make + resolve), as screens that call a token per draw do.
//
//   brand_color_benchmark [--runs=N]   (N from 1 to 1000, 21 by default)
#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/ui/Color.h"
#include "platform/ui/TraitCollection.h"
#include "uikit/branding/BrandButtonColorTokens.h"

namespace {

using namespace platform::ui;
using Clock = std::chrono::steady_clock;

constexpr int kResolves = 1000000;

std::array<TraitCollection, 6> variants() {
  std::array<TraitCollection, 6> v;
  const UserInterfaceStyle styles[] = {UserInterfaceStyle::Light, UserInterfaceStyle::Dark};
  int i = 0;
  for (auto style : styles) {
    for (auto level : {UserInterfaceLevel::Base, UserInterfaceLevel::Elevated}) {
      if (style == UserInterfaceStyle::Light && level == UserInterfaceLevel::Elevated) continue;
      for (auto contrast : {AccessibilityContrast::Normal, AccessibilityContrast::High}) {
        v[i].userInterfaceStyle = style;
        v[i].userInterfaceLevel = level;
        v[i].accessibilityContrast = contrast;
        ++i;
      }
    }
  }
  return v;
}

// The sum of the resolved values keeps the work from being optimised away.
template <typename Fn>
double timed(Fn&& resolveOne, uint64_t& sink) {
  const auto v = variants();
  auto start = Clock::now();
  for (int i = 0; i < kResolves; ++i) sink += resolveOne(v[i % 6]);
  return std::chrono::duration<double>(Clock::now() - start).count();
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  int runs = 21;
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--runs=", 7) == 0) runs = std::atoi(argv[i] + 7);
  }
  if (runs < 1 || runs > 1000) {
    std::fprintf(stderr, "usage: brand_color_benchmark [--runs=N]  (N from 1 to 1000)\n");
    return 2;
  }
  const Color token = BrandFilledButtonBackgroundHighlightedColor();
  const Color fixed = Color::fromHex(0x286BD6);
  uint64_t sink = 0;
  std::vector<double> byToken, byStatic, byFreshToken;
  for (int run = 0; run < runs; ++run) {
    byToken.push_back(timed([&](const TraitCollection& t) { return token.resolved(t).rgbHex(); }, sink));
    byStatic.push_back(timed([&](const TraitCollection& t) { return fixed.resolved(t).rgbHex(); }, sink));
    byFreshToken.push_back(
        timed([](const TraitCollection& t) { return BrandFilledButtonBackgroundHighlightedColor().resolved(t).rgbHex(); },
              sink));
  }
  const double t = median(byToken), s = median(byStatic), f = median(byFreshToken);
  std::printf("%d resolves, median of %d runs\n", kResolves, runs);
  std::printf("third-generation token: %.2f ms (%.1f ns each)\n", t * 1e3, t * 1e9 / kResolves);
  std::printf("static colour:          %.2f ms (%.1f ns each)\n", s * 1e3, s * 1e9 / kResolves);
  std::printf("token / static:         %.2fx\n", t / s);
  std::printf("token made per read:    %.2f ms (%.2fx static)\n", f * 1e3, f / s);
  std::printf("(checksum %llu)\n", static_cast<unsigned long long>(sink));
  return 0;
}
