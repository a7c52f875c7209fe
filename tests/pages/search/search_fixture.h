#pragma once
// The search page's fixture: the pages' fixture with a page of its own SearchState, a scan home that is
// an empty temporary folder (so the first local search scans nothing of the machine's), and scripted web
// sources that answer on the fake clock.
// Test thread only (it is the engine thread).

#include "framework/tasks/sleep.h"
#include "library/local_source.h"
#include "pages/frame/add_music.h"
#include "pages/frame/page_fixture.h"
#include "pages/frame/text_field.h"
#include "pages/search/search_page.h"
#include "pages/search/search_results.h"
#include "pages/search/search_state.h"
#include "plugins/source/plugin_table.h"
#include "support/scoped_variable.h"
#include "support/stand_in_plugin.h"
#include "support/temp_folder.h"

#include <chrono>
#include <cstdlib>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tolvex::pages::testing {

using tolvex::testing::ScopedVariable;

using Answer = std::expected<std::vector<Track>, plugins::SourceError>;

inline Track web_track(const std::string& source, const std::string& name) {
    Track t = song(source + ":" + name, source);
    t.title = "Web " + name;
    return t;
}

// A web source whose search answers `answer(query)` and whose liked list answers `liked_tracks`, each
// `answer_after` after the request on the fake clock; it counts what was asked.
class ScriptedSource : public tolvex::testing::StandInPlugin {
public:
    explicit ScriptedSource(std::string_view id) : StandInPlugin(id), m_id(id) {}

    plugins::Pending<std::vector<Track>> search(std::string query) const override {
        searches.push_back(query);
        return reply(answer ? answer(query) : Answer(std::vector<Track>{web_track(m_id, query)}), answer_after);
    }
    bool ready() const override { return is_ready; }
    std::optional<plugins::Pending<std::vector<Track>>> liked() const override {
        if (!has_liked)
            return std::nullopt;
        return liked_reply();
    }

    mutable std::vector<std::string> searches;
    mutable int liked_requests = 0;
    bool is_ready = true;
    bool has_liked = true;
    std::chrono::milliseconds answer_after{1000};
    std::function<Answer(const std::string&)> answer;
    std::vector<Track> liked_tracks;

private:
    static plugins::Pending<std::vector<Track>> reply(Answer value, std::chrono::milliseconds after) {
        co_await framework::tasks::sleep(after);
        co_return value;
    }
    plugins::Pending<std::vector<Track>> liked_reply() const {
        ++liked_requests;
        co_await framework::tasks::sleep(answer_after);
        co_return liked_tracks;
    }

    std::string m_id;
};

class SearchTest : public PageTest {
protected:
    void show_search() {
        mount_page([this] {
            state = new_search_state();
            return search_page(state);
        });
    }
    void set_query(const std::string& text) {
        state.query.set(text);
        h.settle();
    }
    void choose_source(const std::string& id) { press("source-tab-" + id); }
    SearchResults results() { return state.results.get_untracked(); }
    std::vector<std::string> row_titles() {
        std::vector<std::string> titles;
        for (const Track& t : state.results.get_untracked().value.value_or(tracks::TrackRows{}).tracks())
            titles.push_back(t.title);
        return titles;
    }
    bool scanning() { return library::local_found_signal().scanning.get_untracked(); }
    void wait_for_scan_end() {
        ASSERT_TRUE(h.wait_until([this] { return !scanning(); }));
    }

    tolvex::testing::TempFolder scan_home{"tolvex-search-scan"};
    ScopedVariable scan_variable{"TOLVEX_SCAN_HOME", scan_home.path().string()};
    SearchState state;
};

}  // namespace tolvex::pages::testing
