// Adding n distinct names to the observation table: the time should grow linearly with n.
#include <benchmark/benchmark.h>
#include <immintrin.h>
#include <malloc.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <vector>

#include "observation_table.hpp"

namespace {

// Every size is measured with memory the allocator already holds. By default glibc returns
// blocks above 32 MB to the kernel at once, so that only the largest size would pay for
// the kernel's first touch of fresh pages in every iteration while the smaller ones reuse
// theirs; that would measure the allocator's threshold rather than the table. All blocks
// then come from the one heap that the break bounds.
char* KeepFreedMemory() {
  mallopt(M_MMAP_THRESHOLD, 1 << 30);
  mallopt(M_TRIM_THRESHOLD, -1);
  return static_cast<char*>(sbrk(0));
}

// And every size starts from caches that hold none of it, as an import builds its table once:
// left warm, the memory of the last iteration would serve a small table from the core's own
// cache and a large one from main memory, and the step between sizes would measure the
// caches rather than the table. Every line of the heap is flushed before each iteration.
void FlushHeap(const char* heapStart) {
  constexpr std::size_t kLine = 64;
  for (const char* p = heapStart; p < static_cast<const char*>(sbrk(0)); p += kLine) _mm_clflush(p);
  _mm_mfence();
}

// As in the reading pass, one working record is offered again and again with a new name.
void BM_AddDistinctNames(benchmark::State& state) {
  static const char* const heapStart = KeepFreedMemory();
  const auto n = static_cast<std::size_t>(state.range(0));
  std::vector<std::array<char, sizeof PointGps::name>> names(n);
  for (std::size_t i = 0; i < n; ++i) std::snprintf(names[i].data(), names[i].size(), "P%u", static_cast<unsigned>(i % 100000000));
  PointGps working{};
  working.x = 4397354.123;
  for (auto _ : state) {
    state.PauseTiming();
    FlushHeap(heapStart);
    state.ResumeTiming();
    ObservationTable table;
    TComboBoxData list;
    for (const auto& name : names) {
      std::memcpy(working.name, name.data(), name.size());
      AddPointIfNew(working, table, list);
    }
    benchmark::DoNotOptimize(table.Count());
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * n));
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_AddDistinctNames)->RangeMultiplier(10)->Range(10'000, 1'000'000)->Unit(benchmark::kMillisecond)->Complexity();

}  // namespace
