// The radio store: the saved list read once and written whole (one the store could not read at first is
// read again and takes the stations saved meanwhile), the map table's cap and the cache flush.

#include "framework/reactive/effect.h"
#include "framework/storage/store_file.h"
#include "persist/unread_records.h"
#include "radio/station_json.h"
#include "radio/station_tracks.h"
#include "radio_test_fixture.h"
#include "support/failing_calls.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

namespace {

using namespace tolvex;
using namespace tolvex::radio;
using tolvex::testing::RadioTest;

// Runs the radio store against the in-memory storage that the fixture installs, comparing the text
// kept under the saved-list key with what saved_stations_text gives for the expected list. The
// list changes through toggle_saved_station and remove_saved_for_track_ids, while
// remember_located_stations and remember_stations fill the map table and the cache of started
// stations, which are read back through radio_store(). The store is shared and read from storage
// at its first use, so a test that needs a stored list must set it before that. Stations built
// here take their name and address from the uuid, so two built from the same arguments compare
// equal.
Station store_station(std::string uuid, std::uint64_t clicks = 0, bool located = true) {
    Station station;
    station.uuid = uuid;
    station.name = "Station " + uuid;
    station.url = "http://s/" + uuid;
    station.clicks = clicks;
    if (located)
        station.geo = GeoPoint{1.0f, 2.0f};
    return station;
}

class RadioStoreTest : public RadioTest {
protected:
    // Goes past the store to the raw text in storage, so a test sees what was written and not just
    // what the store holds in memory.
    std::optional<std::string> stored() { return m_memory->get(SAVED_STATIONS_KEY); }
};

TEST_F(RadioStoreTest, TheFirstUseReadsTheSavedListOnce) {
    ASSERT_TRUE(m_memory->set(SAVED_STATIONS_KEY, saved_stations_text({store_station("a")})).has_value());
    const RadioStore first = radio_store();
    // Storage changes behind the store's back: a second read would now give an empty list, so the
    // size of 1 below proves that the first read is still in use.
    ASSERT_TRUE(m_memory->set(SAVED_STATIONS_KEY, "[]").has_value());
    const RadioStore second = radio_store();
    EXPECT_EQ(first.saved, second.saved);
    ASSERT_EQ(second.saved.get_untracked().size(), 1u);
    EXPECT_TRUE(second.map_stations.get_untracked().is_idle());
    EXPECT_TRUE(second.countries.get_untracked().is_idle());
}

TEST_F(RadioStoreTest, AnUnreadableSavedListStartsEmptyAndIsCopiedAsideAtTheNextSave) {
    // The object has a uuid and an address but no name, which the reader requires, so the list is
    // refused and the warning names the missing field.
    ASSERT_TRUE(m_memory->set(SAVED_STATIONS_KEY, R"([{"uuid":"a","url":"u"}])").has_value());
    EXPECT_TRUE(radio_store().saved.get_untracked().empty());
    EXPECT_TRUE(log.contains(framework::log::Level::Warn, persist::LOG_TARGET,
                             "storage `tolvex.radio.saved` is unreadable: missing field `name`"));
    EXPECT_TRUE(persist::is_marked_unreadable(SAVED_STATIONS_KEY));
    (void)toggle_saved_station(store_station("b"));
    // The save of b is what lifts the mark. Until then the key stays marked, although the store
    // already works with an empty list.
    EXPECT_FALSE(persist::is_marked_unreadable(SAVED_STATIONS_KEY));
}

// The probe of a saved list whose file failed when the store was made: a station saved then was refused
// and lost; it joins the kept stations, first, once the file reads.
TEST_F(RadioStoreTest, ASavedListThatCouldNotBeReadTakesTheStationsSavedMeanwhile) {
    tolvex::testing::ScopedDataFolder data;
    // With the fixture's memory storage gone, the values go to files in the temporary folder,
    // which this test needs because it makes opening a file fail.
    framework::storage::install_storage(nullptr);
    StationList kept;
    // The list must land in a file of its own so that its opening can be failed by name; forty
    // stations make a text of several kilobytes.
    for (int i = 0; i < 40; ++i)
        kept.push_back(store_station("kept-" + std::to_string(i)));
    save_saved_stations(kept);
    // The file has to be on disk before the folder is listed and before the storage is replaced.
    ASSERT_TRUE(framework::storage::flush_storage());
    std::string file;
    for (const auto& entry : std::filesystem::directory_iterator(data.path() / framework::storage::VALUES_FOLDER))
        file = entry.path().filename().string();
    ASSERT_FALSE(file.empty()) << "the list has a file of its own";
    framework::storage::install_storage(nullptr);  // the next start's store
    persist::reset_for_tests();

    tolvex::testing::FailingCalls calls;
    // EMFILE means that too many files are open. It says nothing about the content, so the list on
    // disk has to be kept and read again later.
    calls.fail_named(framework::core::sys::Call::Open, file, EMFILE, 1000);
    EXPECT_TRUE(radio_store().saved.get_untracked().empty());
    // The toggle answers true while the kept list is still unread, so the new station has to be
    // held until the two can be joined.
    EXPECT_TRUE(toggle_saved_station(store_station("new")));
    calls.stop_failing();
    // The failure must be lifted before this call, or the second read would fail like the first.
    persist::read_awaited_records_now();
    StationList expected = {store_station("new")};
    expected.insert(expected.end(), kept.begin(), kept.end());
    EXPECT_EQ(saved_stations(), expected);
    ASSERT_TRUE(framework::storage::flush_storage());
    // Starting again from the disk shows that the joined list of 41 was written and not just held
    // in memory.
    framework::storage::install_storage(nullptr);
    persist::reset_for_tests();
    EXPECT_EQ(load_saved_stations(), expected) << "the next start has both";
    // Puts the memory storage back before `data` goes out of scope, so the storage left installed
    // does not depend on the temporary folder.
    framework::storage::install_storage(m_memory);
}

TEST_F(RadioStoreTest, TogglingSavesNewestFirstAndRemovesAgain) {
    // The result is the state after the toggle: true for saved, false for removed.
    EXPECT_TRUE(toggle_saved_station(store_station("a")));
    EXPECT_TRUE(toggle_saved_station(store_station("b")));
    EXPECT_TRUE(toggle_saved_station(store_station("c")));
    EXPECT_EQ(stored(), saved_stations_text({store_station("c"), store_station("b"), store_station("a")}));
    EXPECT_FALSE(toggle_saved_station(store_station("b")));
    EXPECT_EQ(stored(), saved_stations_text({store_station("c"), store_station("a")}));
    EXPECT_TRUE(is_station_saved("a"));
    EXPECT_FALSE(is_station_saved("b"));
}

TEST_F(RadioStoreTest, RemovingLibraryTracksDropsTheirStations) {
    (void)toggle_saved_station(store_station("a"));
    (void)toggle_saved_station(store_station("b"));
    // The marker is no station list, but the store has a and b in memory by now and does not read
    // it. Any write would replace it, so finding it intact proves that nothing was written.
    ASSERT_TRUE(m_memory->set(SAVED_STATIONS_KEY, "marker").has_value());
    // One id belongs to another source, the other is a radio id that matches no saved station.
    const std::vector<std::string> others{"local:1", "radio:zzz"};
    remove_saved_for_track_ids(others);
    EXPECT_EQ(stored(), "marker");  // nothing removed: nothing written
    const std::vector<std::string> ids{"radio:a", "local:2"};
    remove_saved_for_track_ids(ids);
    // The new text comes from the list in memory: `radio:a` takes out a, `local:2` is passed over
    // and b remains.
    EXPECT_EQ(stored(), saved_stations_text({store_station("b")}));
}

TEST_F(RadioStoreTest, StationsWithoutPositionsLeaveTheMapTableUntouched) {
    const RadioStore store = radio_store();
    // The effect runs once on creation, so the count starts at 1 and each further run stands for a
    // change of the table.
    int runs = 0;
    [[maybe_unused]] auto effect = framework::reactive::create_effect([&] {
        store.located.track();
        ++runs;
    });
    remember_located_stations({store_station("a", 1, false)});
    EXPECT_EQ(runs, 1);
    // Two entries for a in one call cause a single run, and the later one, with 7 clicks, is what
    // the table keeps.
    remember_located_stations({store_station("a", 1), store_station("a", 7)});
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(store.located.get_untracked().at("a").clicks, 7u);
}

TEST_F(RadioStoreTest, TheMapTableKeepsTheMostClickedUpToItsLimit) {
    StationList batch;
    // Fills the table to one below its limit with clicks rising from 100, so k0 has the fewest and
    // k1 the next fewest.
    for (std::size_t i = 0; i < LOCATED_LIMIT - 1; ++i)
        batch.push_back(store_station("k" + std::to_string(i), 100 + i));
    remember_located_stations(batch);
    // Five more: the four with the fewest clicks go, ties in uuid byte order.
    remember_located_stations({store_station("n1", 1), store_station("n0", 1), store_station("n2", 2),
                               store_station("n3", 150), store_station("n4", 1000)});
    const StationTable table = radio_store().located.get_untracked();
    // LOCATED_LIMIT - 1 and five more make four too many. Out go n0 and n1 with 1 click, n2 with 2
    // and k0 with 100; k1, with 101, is the next in line and stays.
    EXPECT_EQ(table.size(), LOCATED_LIMIT);
    for (const char* gone : {"n0", "n1", "n2"})
        EXPECT_FALSE(table.contains(gone)) << gone;
    EXPECT_FALSE(table.contains("k0"));
    EXPECT_TRUE(table.contains("n3"));
    EXPECT_TRUE(table.contains("n4"));
    EXPECT_TRUE(table.contains("k1"));
}

TEST_F(RadioStoreTest, TheStartedStationsCacheIsFlushedPastItsSize) {
    StationList many;
    for (std::size_t i = 0; i <= SEEN_FLUSH_SIZE; ++i)
        many.push_back(store_station("s" + std::to_string(i)));
    remember_stations(many);
    // One batch may overshoot the size: the extra station is kept, and the flush waits for the
    // next call, which leaves just x.
    EXPECT_EQ(radio_store().seen.get_untracked().size(), SEEN_FLUSH_SIZE + 1);
    remember_stations({store_station("x")});
    EXPECT_EQ(radio_store().seen.get_untracked().size(), 1u);
}

TEST_F(RadioStoreTest, StationTracksCarryTheirUuidAndASafeFavicon) {
    Station station = store_station("u1");
    // State and country differ only in case, so the label names the place once, in the country's
    // spelling.
    station.state = "sao paulo";
    station.country = "Sao Paulo";
    // Four tags, of which the album text takes the first three.
    station.tags = {"jazz", "blues", "soul", "funk"};
    struct FaviconCase {
        std::string favicon;
        bool artwork;
    };
    const FaviconCase cases[] = {
        {"https://f/i.png", true}, {"http://f", true}, {"HTTP://f/i.png", false},     {"http", false},
        {"http:///etc/x", false},  {"data:x", false},  {"file:///etc/passwd", false}, {"https://@/x", false},
    };
    for (const FaviconCase& c : cases) {
        station.favicon = c.favicon;
        const Track track = station_to_track(station);
        EXPECT_EQ(track.artwork.has_value(), c.artwork) << c.favicon;
        EXPECT_EQ(track.id, "radio:u1");
        EXPECT_EQ(track.source, "radio");
        EXPECT_EQ(track.artist, "Sao Paulo");
        EXPECT_EQ(track.album, "jazz, blues, soul");
        EXPECT_EQ(track.locator, "http://s/u1");
    }
    station.state = "Rio";
    EXPECT_EQ(station_country_label(station, PlaceLanguage::English), "Rio, Sao Paulo");
    station.country = "";
    EXPECT_EQ(station_country_label(station, PlaceLanguage::English), "Rio");

    // A code the world map knows names the country in the interface's language.
    Station brazil = store_station("b1");
    brazil.country = "Brasil (directory)";
    brazil.country_code = "br";
    EXPECT_EQ(station_country_label(brazil, PlaceLanguage::Portuguese), "Brasil");
    EXPECT_EQ(station_country_label(brazil, PlaceLanguage::English), "Brazil");
    brazil.state = "Sao Paulo";
    EXPECT_EQ(station_country_label(brazil, PlaceLanguage::English), "Sao Paulo, Brazil");
    // The map has no such code, so the label falls back to the directory's own country text.
    brazil.country_code = "ZZ";
    EXPECT_EQ(station_country_label(brazil, PlaceLanguage::English), "Sao Paulo, Brasil (directory)");
}

}  // namespace
