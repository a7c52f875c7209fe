// The deck's labels in every language the program ships fit their controls: each button's label, each
// knob's name and every value text the knob can show, and the pitch fader's name and its extreme values,
// measured as the one line the page sets them in, on the smallest deck (a 600 px window) and a large one.

#include "deck/deck_state.h"
#include "framework/ui/element/element_store.h"
#include "framework/ui/text/text_block.h"
#include "pages/dj/deck_controls.h"
#include "pages/dj/dj_page.h"
#include "pages/frame/page_fixture.h"
#include "player/store/player_store.h"
#include "support/temp_folder.h"

#include <cstdlib>
#include <filesystem>

namespace tolvex::pages::testing {
namespace {

using namespace std::chrono_literals;
using namespace tolvex::pages::dj;

constexpr const char* SHIPPED_LANGUAGES[] = {"en", "es", "pt-BR", "zh"};

// The four tables as the program embeds them, one object keyed by language tag.
std::string all_locale_tables() {
    const auto folder = std::filesystem::path(std::getenv("TOLVEX_TEST_SOURCE_DIR")) / "assets" / "locales";
    std::string tables = "{";
    for (const char* language : SHIPPED_LANGUAGES) {
        if (tables.size() > 1)
            tables += ",";
        tables += "\"" + std::string(language) +
                  "\": " + tolvex::testing::read_file(folder / (std::string(language) + ".json"));
    }
    return tables + "}";
}

// A control of the deck and the texts it must hold. A value text is measured for every text it can
// show, in the style the page gives the one it shows now.
struct Control {
    const char* test_id;
    float border;  // on each side
    std::vector<std::string> value_texts;
    const char* value_id = nullptr;
};

class DeckLabelWidth : public PageTest {
protected:
    void show_in(const char* language, int width) {
        ASSERT_TRUE(fw::i18n::install_locale_tables(all_locale_tables()));
        fw::i18n::set_language(language);
        h.window().resize_viewport(QSize(width, 800));
        Track local = song("l");
        local.source = "local";
        init_stores({}, {}, {}, {local}, 0);
        player::use_player().stream_info.set({.kbps = 320, .sample_rate = 44'100, .channels = 2, .known = true});
        h.set_reduced_motion(true);
        mount_page(dj_page_view);
        h.advance(16ms);
    }

    const fw::ui::ElementNode& node_of(fw::ui::ElementId id) { return fw::ui::ElementStore::current().node(id); }

    // Every text element under a control, depth first.
    void texts_under(fw::ui::ElementId id, std::vector<fw::ui::ElementId>& found) {
        const auto& node = node_of(id);
        if (node.text)
            found.push_back(id);
        for (const auto child : node.children)
            texts_under(child, found);
    }

    static float one_line_width(const fw::ui::TextStyle& style, const std::string& text) {
        fw::ui::TextBlock block;
        block.set_style(style);
        block.set_text(text);
        return block.measure({}).width;
    }

    // Checks each text under the control against the control's inner width.
    void expect_fits(const Control& control) {
        const fw::ui::Element element = h.find(by_test_id(control.test_id));
        const double room = h.rect(element).width() - 2.0 * control.border;
        std::vector<fw::ui::ElementId> texts;
        texts_under(element.id(), texts);
        ASSERT_FALSE(texts.empty()) << control.test_id;
        for (const auto id : texts) {
            const auto& node = node_of(id);
            const bool is_value = control.value_id && node.test_id == control.value_id;
            const std::vector<std::string> shown =
                is_value ? control.value_texts : std::vector<std::string>{node.text->text()};
            for (const std::string& text : shown)
                EXPECT_LE(one_line_width(node.text->style(), text), room)
                    << "\"" << text << "\" in " << control.test_id << ", " << room << " px";
        }
    }
};

TEST_F(DeckLabelWidth, every_deck_label_fits_its_control_in_every_language) {
    for (const char* language : SHIPPED_LANGUAGES) {
        for (const int width : {600, 1200}) {
            SCOPED_TRACE(std::string(language) + " at " + std::to_string(width) + " px");
            show_in(language, width);
            const std::string open = fw::i18n::tr("dj.open");
            const std::string off = fw::i18n::tr("dj.off");
            const Control controls[] = {
                {DJ_START_STOP_TEST_ID, 1, {}},
                {DJ_RPM33_TEST_ID, 1, {}},
                {DJ_RPM45_TEST_ID, 1, {}},
                {DJ_BACKSPIN_TEST_ID, 1, {}},
                {DJ_FILTER_GROUP_TEST_ID,
                 0,
                 {filter_text(0, open), filter_text(-1, open), filter_text(1, open), filter_text(-0.5f, open)},
                 DJ_FILTER_VALUE_TEST_ID},
                {DJ_ECHO_GROUP_TEST_ID,
                 0,
                 {echo_text(0, off), echo_text(1, off), echo_text(0.5f, off)},
                 DJ_ECHO_VALUE_TEST_ID},
                {DJ_PITCH_COLUMN_TEST_ID,
                 0,
                 {pitch_text(PITCH_RANGE), pitch_text(-PITCH_RANGE), pitch_text(0)},
                 DJ_PITCH_VALUE_TEST_ID},
            };
            for (const Control& control : controls)
                expect_fits(control);
            h.window().unmount();
            player::reset_player_for_tests();
        }
    }
}

}  // namespace
}  // namespace tolvex::pages::testing
