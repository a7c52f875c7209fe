// Edge coverage for libFuzzer from GCC's -fsanitize-coverage=trace-pc: GCC calls
// __sanitizer_cov_trace_pc at the start of every basic block; the block's address, hashed, and the
// previous block's make one edge, counted in a table that libFuzzer reads as inline 8-bit counters (the
// same table clang's -fsanitize=fuzzer would give it, though hashed, so two edges may share a slot).
// Thread: the hook runs on every thread; the previous block is per thread, counts may race (harmless).

#include <cstddef>
#include <cstdint>

extern "C" void __sanitizer_cov_8bit_counters_init(std::uint8_t* start, std::uint8_t* stop);
extern "C" void __sanitizer_cov_pcs_init(const std::uintptr_t* start, const std::uintptr_t* stop);

namespace {

// 64 Ki slots, as AFL has: libFuzzer scans the whole table after every input, so a larger table slows
// every target (about 8 us per input for each 64 Ki), while the largest target reaches far fewer edges.
constexpr unsigned SLOT_BITS = 16;
constexpr std::size_t SLOTS = std::size_t{1} << SLOT_BITS;

alignas(64) std::uint8_t g_counters[SLOTS];
// libFuzzer's table of "PCs", one {pc, flags} pair per counter: here the slot numbers, so its "cov"
// figure counts the edge slots reached.
std::uintptr_t g_slots[SLOTS * 2];
thread_local std::uintptr_t t_previous = 0;

__attribute__((constructor, no_sanitize_coverage)) void register_counters() {
    for (std::size_t i = 0; i < SLOTS; ++i)
        g_slots[2 * i] = i + 1;
    __sanitizer_cov_8bit_counters_init(g_counters, g_counters + SLOTS);
    __sanitizer_cov_pcs_init(g_slots, g_slots + 2 * SLOTS);
}

}  // namespace

extern "C" __attribute__((no_sanitize_coverage, no_sanitize("address", "undefined"))) void __sanitizer_cov_trace_pc() {
    const auto pc = reinterpret_cast<std::uintptr_t>(__builtin_return_address(0));
    const std::uintptr_t block = (pc * 0x9E3779B97F4A7C15ULL) >> (64 - SLOT_BITS);
    ++g_counters[block ^ t_previous];
    // Shifted, so that A->B and B->A differ and a block's loop to itself does not land on slot 0.
    t_previous = block >> 1;
}

// GCC's trace-cmp also reports floating-point comparisons, which libFuzzer has no hook for.
extern "C" __attribute__((no_sanitize_coverage)) void __sanitizer_cov_trace_cmpf(float, float) {}
extern "C" __attribute__((no_sanitize_coverage)) void __sanitizer_cov_trace_cmpd(double, double) {}
