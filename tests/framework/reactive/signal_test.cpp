// Signals: the change tests of each equality policy, the take-out rule, in-place updates and reads by
// reference. Every case counts the runs of an effect that reads the signal.

#include "framework/reactive/signal.h"

#include "framework/reactive/effect.h"
#include "framework/reactive/runtime.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace framework::reactive {
namespace {

// Writes to signals under each equality policy and checks, by counting the runs of a reading
// effect, whether the write counted as a change. The first run happens on creation, so 1 means
// that no write got through and 2 means that one did. Because effects re-run before an unbatched
// set() returns, the counts can be checked on the next line. Later cases cover take(), update(),
// with() and untracked reads, and the death tests cover misuse.
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// An effect that counts its runs while reading the signal.
template <class T>
std::shared_ptr<int> count_runs(Signal<T> signal) {
    // Shared between the effect, which outlives this function, and the caller, who reads the count
    // after each write.
    auto runs = std::make_shared<int>(0);
    create_effect([signal, runs] {
        signal.track();
        ++*runs;
    });
    return runs;
}

// One write and its expected outcome. The name becomes part of the generated test's name, so it
// must be unique and hold only letters, digits and underscores.
struct DoubleWrite {
    const char* name;
    double initial;
    double written;
    bool notifies;
};

// The default policy follows ==, not the bits: 0.0 == -0.0 is true, so that write is silent, while
// NaN == NaN is false, so writing NaN over NaN wakes the readers.
constexpr DoubleWrite DOUBLE_WRITES[] = {
    {"an_equal_value_is_silent", 1.5, 1.5, false},       {"negative_zero_equals_zero", 0.0, -0.0, false},
    {"a_different_value_notifies", 1.0, 2.0, true},      {"nan_never_equals_nan", NaN, NaN, true},
    {"nan_replacing_a_number_notifies", 1.0, NaN, true},
};

class SignalDoubleWrite : public ::testing::TestWithParam<DoubleWrite> {};

TEST_P(SignalDoubleWrite, wakes_readers_only_when_the_value_changed_by_its_equality) {
    Runtime runtime;
    const auto& row = GetParam();
    auto signal = create_signal(row.initial);
    auto runs = count_runs(signal);
    // Fixes the starting count, so that a 2 below can only come from the write.
    ASSERT_EQ(*runs, 1);
    signal.set(row.written);
    EXPECT_EQ(*runs, row.notifies ? 2 : 1);
}

INSTANTIATE_TEST_SUITE_P(Signal, SignalDoubleWrite, ::testing::ValuesIn(DOUBLE_WRITES),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Signal, policies_decide_what_counts_as_a_change) {
    Runtime runtime;

    auto always = create_signal(7, Compare::AlwaysChanged);
    auto always_runs = count_runs(always);
    always.set(7);
    EXPECT_EQ(*always_runs, 2) << "an always-changed signal wakes readers on an equal write";

    auto shared = std::make_shared<std::vector<int>>(3, 1);
    auto identity = create_signal(shared, Compare::Identity);
    auto identity_runs = count_runs(identity);
    // Identity compares the pointers, not the vectors. Setting the same pointer is silent although
    // the list grew; the copy made below has equal content at another address and counts as a
    // change.
    shared->push_back(2);  // changed in place: the same record, nobody is told
    identity.set(shared);
    EXPECT_EQ(*identity_runs, 1);
    identity.set(std::make_shared<std::vector<int>>(*shared));  // equal content, another record
    EXPECT_EQ(*identity_runs, 2);

    auto bytes = create_signal(0.0, Compare::Bytes);
    auto bytes_runs = count_runs(bytes);
    // The two zeros differ in the sign bit, so the first write notifies. The second finds -0.0
    // already stored and leaves the count at 2.
    bytes.set(-0.0);
    EXPECT_EQ(*bytes_runs, 2) << "byte comparison tells -0.0 from 0.0";
    bytes.set(-0.0);
    EXPECT_EQ(*bytes_runs, 2);

    auto text = create_signal(std::string("abc"), Compare::Bytes);
    auto text_runs = count_runs(text);
    // Equal text is silent and "abd" differs in one character, so two writes add a single run.
    text.set("abc");
    text.set("abd");
    EXPECT_EQ(*text_runs, 2);

    // Integer division groups by tens: 15 / 10 and 10 / 10 are both 1, so 15 is silent; 21 / 10 is
    // 2, so 21 notifies.
    auto loose = create_signal(10, [](const int& a, const int& b) { return a / 10 == b / 10; });
    auto loose_runs = count_runs(loose);
    loose.set(15);
    EXPECT_EQ(*loose_runs, 1) << "the caller's function says 15 equals 10";
    loose.set(21);
    EXPECT_EQ(*loose_runs, 2);
}

struct Volume {
    double level;
    std::vector<std::string> tags;
    // The defaulted operator compares level with the == of double, which is why -0.0 against 0.0
    // is no change, and then tags element by element.
    bool operator==(const Volume&) const = default;
};

TEST(Signal, records_and_lists_compare_field_by_field_by_default) {
    Runtime runtime;
    auto volume = create_signal(Volume{0.0, {"a"}});
    auto runs = count_runs(volume);
    volume.set(Volume{-0.0, {"a"}});
    EXPECT_EQ(*runs, 1);
    volume.set(Volume{0.0, {"a", "b"}});
    EXPECT_EQ(*runs, 2);
}

TEST(Signal, a_value_taken_out_counts_as_changed_when_set_back) {
    Runtime runtime;
    auto list = create_signal(std::vector<int>{1, 2});
    auto runs = count_runs(list);
    // Moves the list out and leaves an empty one behind without a notification, so the effect
    // learns of it only through the next set().
    auto taken = list.take();
    EXPECT_EQ(*runs, 1) << "taking out wakes nobody";
    EXPECT_TRUE(list.get_untracked().empty());
    list.set(std::move(taken));  // equal to what was there before the take
    EXPECT_EQ(*runs, 2);
    list.set({1, 2});
    EXPECT_EQ(*runs, 2) << "the rule holds for one write only";
}

TEST(Signal, update_in_place_notifies_only_when_the_value_changed) {
    Runtime runtime;
    auto list = create_signal(std::vector<int>{1, 2, 3});
    auto runs = count_runs(list);
    // The callback edits the value in place, and the outcome is judged against the value from
    // before the call. Sorting {1, 2, 3} changes nothing, while adding 4 does.
    list.update([](std::vector<int>& items) { std::sort(items.begin(), items.end()); });
    EXPECT_EQ(*runs, 1) << "already sorted: equal to the old value";
    list.update([](std::vector<int>& items) { items.push_back(4); });
    EXPECT_EQ(*runs, 2);
    EXPECT_EQ(list.get_untracked().size(), 4u);

    auto always = create_signal(std::vector<int>{}, Compare::AlwaysChanged);
    auto always_runs = count_runs(always);
    // The callback does nothing, yet the policy skips the comparison, so the call alone wakes the
    // reader.
    always.update([](std::vector<int>&) {});
    EXPECT_EQ(*always_runs, 2);
}

TEST(Signal, with_reads_by_reference_and_subscribes) {
    Runtime runtime;
    // The unique_ptr makes this type move-only, so the test compiles only if creating, setting and
    // with() make no copy. Its == dereferences both pointers, so neither side may hold null when
    // values are compared.
    struct NoCopy {
        std::unique_ptr<int> value;
        bool operator==(const NoCopy& other) const { return *value == *other.value; }
    };
    auto signal = create_signal(NoCopy{std::make_unique<int>(4)});
    int seen = 0;
    int runs = 0;
    create_effect([&] {
        seen = signal.with([](const NoCopy& v) { return *v.value; });
        ++runs;
    });
    EXPECT_EQ(seen, 4);
    signal.set(NoCopy{std::make_unique<int>(5)});
    EXPECT_EQ(seen, 5);
    EXPECT_EQ(runs, 2);
}

TEST(Signal, an_untracked_read_subscribes_nothing) {
    Runtime runtime;
    auto signal = create_signal(1);
    int runs = 0;
    // The effect has read the signal but has no subscription, so the write below changes the value
    // and leaves runs at 1.
    create_effect([&] {
        (void)signal.get_untracked();
        ++runs;
    });
    signal.set(2);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(signal.get_untracked(), 2);
}

TEST(SignalDeathTest, writing_while_with_reads_it_stops_the_program) {
    // The callback holds a reference into the stored vector, which a write would replace under it.
    // The expected text is a regular expression, hence the escaped parentheses.
    EXPECT_DEATH(
        {
            Runtime runtime;
            auto signal = create_signal(std::vector<int>{1});
            signal.with([&](const std::vector<int>&) { signal.set({2}); });
        },
        "a reactive value was written while with\\(\\) was reading it");
}

TEST(SignalDeathTest, a_signal_used_without_a_runtime_stops_with_the_fixed_message) {
    // Declared outside the block so that the handle outlives its Runtime. A read through it and a
    // fresh create_signal then stop with the same message.
    Signal<int> handle;
    {
        Runtime runtime;
        handle = create_signal(3);
    }
    EXPECT_DEATH((void)handle.get(),
                 "no reactive runtime: signals are used on the engine thread, while components run");
    EXPECT_DEATH((void)create_signal(1),
                 "no reactive runtime: signals are used on the engine thread, while components run");
}

}  // namespace
}  // namespace framework::reactive
