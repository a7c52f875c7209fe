// The kept queue and position: their stored forms, and the player's starting state from stored texts, good
// or bad, one fixture per row.

#include "persist/kept_start.h"

#include "persist/kept_json.h"
#include "persist/storage_fixture.h"

#include <gtest/gtest.h>

namespace tolvex::persist {
namespace {

// Stores queue and position texts, calls load_kept_start and compares the starting state it gives:
// track count, current item, position, duration and pending seek. The table drives the whole path
// through the store, while the tests after it call kept_start_state with ready structs, or write
// and read a KeptQueue with no store between. Two stored forms run through it: the earlier one, in
// which the queue carries its own index, and the present one, in which the position names the
// current item. These macros are raw string literals, so a row builds its JSON by placing them
// between other literals.
#define TRACK_A R"({"id":"a","source":"local","title":"A","locator":"/a","duration_ms":60000})"
#define TRACK_N R"({"id":"n","source":"local","title":"N","locator":"/n"})"
#define TRACK_R R"({"id":"r","source":"radio","title":"R","locator":"http://r/live","duration_ms":60000})"

// One row: what is in the store before the load, then what the load must give. The table fills it
// by position, so a new field in the middle shifts the later values of each row.
struct StartCase {
    std::string_view name;
    std::optional<std::string_view> queue;  // the stored text, or nothing stored
    std::optional<std::string_view> position;
    std::size_t tracks;
    // Where a row expects no current item, it also expects position 0 and no duration, even if a
    // readable position was stored.
    std::optional<std::uint64_t> current_index;
    std::uint64_t position_ms;
    std::optional<std::uint64_t> duration_ms;
    // The number of records the persistence layer logs. An unreadable queue counts once and
    // empties the whole start, whereas an unreadable position costs one warning and leaves the
    // tracks in place.
    std::size_t warnings;
};

// In the second row the queue's index 1 picks TRACK_A, the position's index is 1 too, so 12345 is
// kept and the duration is 60000. If the two indexes differ, the queue's wins and the position
// falls to 0. A position of 90000 is cut to 60000, but 900000000 stays for TRACK_N, which has no
// duration to cut it to. TRACK_R starts at 0 although it has a duration, because of its source.
const StartCase START_CASES[] = {
    {"nothing_stored_starts_empty", std::nullopt, std::nullopt, 0, std::nullopt, 0, std::nullopt, 0},
    {"a_kept_position_is_restored", "{\"tracks\":[" TRACK_N "," TRACK_A "],\"index\":1}", R"({"index":1,"ms":12345})",
     2, 1, 12345, 60000, 0},
    {"index_minus_one_is_unreadable_and_starts_empty", "{\"tracks\":[" TRACK_A "],\"index\":-1}",
     R"({"index":0,"ms":5000})", 0, std::nullopt, 0, std::nullopt, 1},
    {"index_null_restores_the_tracks_without_a_current_item", "{\"tracks\":[" TRACK_A "," TRACK_N "],\"index\":null}",
     R"({"index":0,"ms":5000})", 2, std::nullopt, 0, std::nullopt, 0},
    {"index_equal_to_the_track_count_has_no_current_item", "{\"tracks\":[" TRACK_A "],\"index\":1}",
     R"({"index":1,"ms":5000})", 1, std::nullopt, 0, std::nullopt, 0},
    {"index_missing_has_no_current_item", "{\"tracks\":[" TRACK_A "]}", std::nullopt, 1, std::nullopt, 0, std::nullopt,
     0},
    {"a_position_of_another_index_restores_zero", "{\"tracks\":[" TRACK_A "," TRACK_N "],\"index\":0}",
     R"({"index":1,"ms":5000})", 2, 0, 0, 60000, 0},
    {"a_position_with_index_null_restores_zero", "{\"tracks\":[" TRACK_A "],\"index\":0}",
     R"({"index":null,"ms":5000})", 1, 0, 0, 60000, 0},
    {"a_position_beyond_the_duration_restores_the_duration", "{\"tracks\":[" TRACK_A "],\"index\":0}",
     R"({"index":0,"ms":90000})", 1, 0, 60000, 60000, 0},
    {"a_track_without_duration_keeps_the_position", "{\"tracks\":[" TRACK_N "],\"index\":0}",
     R"({"index":0,"ms":900000000})", 1, 0, 900000000, std::nullopt, 0},
    {"a_radio_item_always_restores_zero", "{\"tracks\":[" TRACK_R "],\"index\":0}", R"({"index":0,"ms":5000})", 1, 0, 0,
     60000, 0},
    {"an_empty_track_list_starts_empty", R"({"tracks":[],"index":0})", R"({"index":0,"ms":5000})", 0, std::nullopt, 0,
     std::nullopt, 0},
    {"an_unreadable_position_restores_zero_with_a_warning", "{\"tracks\":[" TRACK_A "],\"index\":0}",
     R"({"index":0,"ms":1.5})", 1, 0, 0, 60000, 1},
    {"a_position_without_ms_is_unreadable", "{\"tracks\":[" TRACK_A "],\"index\":0}", R"({"index":0})", 1, 0, 0, 60000,
     1},
    {"one_bad_track_makes_the_queue_unreadable", "{\"tracks\":[" TRACK_A ",{\"id\":\"b\"}],\"index\":0}",
     R"({"index":0,"ms":5000})", 0, std::nullopt, 0, std::nullopt, 1},
    {"the_array_forms", "[[" TRACK_N "],0]", "[0,4321]", 1, 0, 4321, std::nullopt, 0},
    {"a_queue_array_of_one_element_is_unreadable", "[[" TRACK_N "]]", std::nullopt, 0, std::nullopt, 0, std::nullopt,
     1},
    {"a_queue_array_of_four_elements_is_unreadable", "[[" TRACK_N "],0,null,1]", std::nullopt, 0, std::nullopt, 0,
     std::nullopt, 1},
    {"a_position_array_of_three_elements_is_unreadable", "{\"tracks\":[" TRACK_N "],\"index\":0}", "[0,1,2]", 1, 0, 0,
     std::nullopt, 1},
    {"a_key_twice_is_unreadable", "{\"tracks\":[],\"tracks\":[" TRACK_N "],\"index\":0}", std::nullopt, 0, std::nullopt,
     0, std::nullopt, 1},
    {"whitespace_around_the_value_and_unknown_keys_are_fine", " {\"v\":2,\"index\":0,\n\"tracks\":[" TRACK_N "]}\n",
     " {\"ms\":7,\"index\":0,\"x\":[]} ", 1, 0, 7, std::nullopt, 0},
    {"an_index_as_text_is_unreadable", "{\"tracks\":[" TRACK_N "],\"index\":\"0\"}", std::nullopt, 0, std::nullopt, 0,
     std::nullopt, 1},
    // The present form: the queue leaves its current item to the position.
    {"the_position_names_the_current_item_of_a_queue_without_an_index", "{\"tracks\":[" TRACK_N "," TRACK_A "]}",
     R"({"index":1,"ms":12345})", 2, 1, 12345, 60000, 0},
    {"a_position_past_the_queue_names_no_current_item", "{\"tracks\":[" TRACK_A "]}", R"({"index":1,"ms":5000})", 1,
     std::nullopt, 0, std::nullopt, 0},
    {"a_position_with_index_null_names_no_current_item", "{\"tracks\":[" TRACK_A "]}", R"({"index":null,"ms":5000})", 1,
     std::nullopt, 0, std::nullopt, 0},
    {"an_unreadable_position_names_no_current_item", "{\"tracks\":[" TRACK_A "]}", R"({"index":0,"ms":-1})", 1,
     std::nullopt, 0, std::nullopt, 1},
    {"the_positions_item_past_its_duration_is_cut_to_it", "{\"origin\":null,\"tracks\":[" TRACK_A "]}", "[0,90000]", 1,
     0, 60000, 60000, 0},
};

// StorageTest already derives from gtest's Test, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second Test base.
class KeptStartFixture : public testing::StorageTest, public ::testing::WithParamInterface<StartCase> {};

TEST_P(KeptStartFixture, gives_the_players_starting_state) {
    const auto& row = GetParam();
    // A row without a text must leave the key absent. Storing an empty text instead would test
    // something else, since a present text has to parse.
    if (row.queue)
        store(QUEUE_KEY, std::string(*row.queue));
    if (row.position)
        store(POSITION_KEY, std::string(*row.position));
    auto start = load_kept_start();
    EXPECT_EQ(start.queue.size(), row.tracks);
    EXPECT_EQ(start.current_index, row.current_index);
    EXPECT_EQ(start.position_ms, row.position_ms);
    EXPECT_EQ(start.duration_ms, row.duration_ms);
    // The seek follows from the position: 12345 must give a pending seek to 12345, and 0 must give
    // none rather than a seek to 0.
    EXPECT_EQ(start.pending_seek, row.position_ms > 0 ? std::optional(row.position_ms) : std::nullopt);
    EXPECT_EQ(persist_records().size(), row.warnings);
    // Bad stored texts are worth a warning, not an error; the count alone would not show the
    // level.
    for (const auto& record : persist_records())
        EXPECT_EQ(record.level, framework::log::Level::Warn);
    // Reading never changes what is stored.
    EXPECT_EQ(stored(QUEUE_KEY), row.queue ? std::optional(std::string(*row.queue)) : std::nullopt);
}

// The row names become test names, so they must be unique and hold just letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Kept, KeptStartFixture, ::testing::ValuesIn(START_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

using KeptStartWarnings = testing::StorageTest;

TEST_F(KeptStartWarnings, an_unreadable_queue_is_named_with_the_readers_error) {
    // The index is read as an unsigned 64-bit number, so -1 is a fault of the whole text and not
    // another way to say that there is no current item.
    store(QUEUE_KEY, "{\"tracks\":[" TRACK_A "],\"index\":-1}");
    (void)load_kept_start();
    EXPECT_EQ(persist_records(),
              (std::vector{warning("storage `tolvex.player.queue` is unreadable: invalid value: integer `-1`, expected "
                                   "u64")}));
}

TEST(KeptStartState, keeps_the_origin_even_without_a_current_item) {
    // One track but index 3, so the index points past the end.
    KeptQueue queue{{Track{"a", "local", "A", "", "", std::nullopt, std::nullopt, "/a", 0, std::nullopt}},
                    3,
                    PlayedFrom::remote("spotify", "p", "Mix")};
    // The position agrees with the queue's index, 3 and 3, so it is the track count that rules out
    // the current item here; the 100 ms go with it.
    auto start = kept_start_state(queue, KeptPosition{3, 100});
    EXPECT_EQ(start.origin, PlayedFrom::remote("spotify", "p", "Mix"));
    EXPECT_EQ(start.current_index, std::nullopt);
    EXPECT_EQ(start.position_ms, 0u);
    EXPECT_EQ(start.pending_seek, std::nullopt);
}

TEST(KeptStartState, an_empty_queue_keeps_no_origin) {
    // Comparing with a default KeptStart shows that the origin, the index 0 and the 100 ms are
    // dropped together once there are no tracks.
    auto start = kept_start_state(KeptQueue{{}, 0, PlayedFrom::playlist("p", "Mix")}, KeptPosition{0, 100});
    EXPECT_EQ(start, KeptStart{});
}

TEST(KeptWriter, leaves_out_an_absent_origin_and_writes_a_missing_index_as_null) {
    Track n{"n", "local", "N", "", "", std::nullopt, std::nullopt, "/n", 0, std::nullopt};
    // The comparison is on the exact text, so key order counts. Absent track fields are written as
    // null, yet an absent origin has no key at all. The fourth member is left at its default here,
    // which gives the form with an index.
    EXPECT_EQ(write_stored(KeptQueue{{n}, std::nullopt, std::nullopt}).value(),
              R"({"tracks":[{"id":"n","source":"local","title":"N","artist":"","album":"","duration_ms":null,)"
              R"("artwork":null,"locator":"/n","added_ms":0}],"index":null})");
    auto with_origin = write_stored(KeptQueue{{}, 0, PlayedFrom::playlist("p", "Mix")}).value();
    EXPECT_EQ(with_origin, R"({"tracks":[],"index":0,"origin":{"kind":"playlist","id":"p","name":"Mix"}})");
    EXPECT_EQ(read_stored<KeptQueue>(with_origin).value().origin, PlayedFrom::playlist("p", "Mix"));
    EXPECT_EQ(read_stored<KeptQueue>(R"({"tracks":[],"index":0})").value().origin, std::nullopt);
    EXPECT_EQ(write_stored(KeptPosition{2, 5003}).value(), R"({"index":2,"ms":5003})");
}

TEST(KeptWriter, writes_the_present_form_without_an_index_and_reads_each_form_back_as_it_was) {
    Track n{"n", "local", "N", "", "", std::nullopt, std::nullopt, "/n", 0, std::nullopt};
    // With false as the fourth member the index key is left out altogether. Writing null instead
    // would read back as the earlier form, and the position could then no longer name the current
    // item.
    const KeptQueue present{{n}, std::nullopt, PlayedFrom::playlist("p", "Mix"), false};
    const std::string text = write_stored(present).value();
    EXPECT_EQ(text,
              R"({"tracks":[{"id":"n","source":"local","title":"N","artist":"","album":"","duration_ms":null,)"
              R"("artwork":null,"locator":"/n","added_ms":0}],"origin":{"kind":"playlist","id":"p","name":"Mix"}})");
    EXPECT_EQ(read_stored<KeptQueue>(text).value(), present);
    // The second queue is the delicate one: its index is null, and the reader must tell a null
    // index from a missing one to get the same flag back.
    for (const KeptQueue& earlier :
         {KeptQueue{{n}, 0, std::nullopt, true}, KeptQueue{{n}, std::nullopt, std::nullopt, true}})
        EXPECT_EQ(read_stored<KeptQueue>(write_stored(earlier).value()).value(), earlier)
            << "an index, null too, marks the earlier form";
    // An array has no keys to leave out: its second element is the index, so even null there
    // counts as an index given.
    EXPECT_TRUE(read_stored<KeptQueue>("[[],null]").value().index_in_list) << "the array form is the earlier form";
}

}  // namespace
}  // namespace tolvex::persist
