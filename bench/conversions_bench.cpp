// Nanoseconds per call of the program's conversions next to strtod and
// snprintf("%.15g") on the same inputs.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "conversions.h"

namespace {

const TFormatSettings kEnglish{".", ","};

// Everyday entries and results: small integers, a few decimals, some large
// and tiny values in exponent form.
std::vector<double> Values() {
  std::mt19937_64 random(42);
  std::uniform_int_distribution<int> small(-100, 200);
  std::uniform_real_distribution<double> real(-1000, 1000);
  std::vector<double> values;
  for (int i = 0; i < 1024; ++i) {
    switch (i % 4) {
      case 0: values.push_back(small(random)); break;
      case 1: values.push_back(small(random) / 2.0); break;
      case 2: values.push_back(real(random)); break;
      default: values.push_back(real(random) * 1e20); break;
    }
  }
  return values;
}

std::vector<std::string> Texts() {
  std::vector<std::string> texts;
  for (double v : Values()) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.15g", v);
    texts.emplace_back(buf);
  }
  return texts;
}

void BM_StrToFloat(benchmark::State& state) {
  const auto texts = Texts();
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(StrToFloat(texts[i++ & 1023], kEnglish));
  }
}
BENCHMARK(BM_StrToFloat);

void BM_strtod(benchmark::State& state) {
  const auto texts = Texts();
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(std::strtod(texts[i++ & 1023].c_str(), nullptr));
  }
}
BENCHMARK(BM_strtod);

void BM_FloatToStr(benchmark::State& state) {
  const auto values = Values();
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(FloatToStr(values[i++ & 1023], kEnglish));
  }
}
BENCHMARK(BM_FloatToStr);

void BM_snprintf(benchmark::State& state) {
  const auto values = Values();
  size_t i = 0;
  for (auto _ : state) {
    // Into a std::string as well, as FloatToStr returns one.
    char buf[64];
    const int n = std::snprintf(buf, sizeof buf, "%.15g", values[i++ & 1023]);
    benchmark::DoNotOptimize(std::string(buf, n));
  }
}
BENCHMARK(BM_snprintf);

}  // namespace
