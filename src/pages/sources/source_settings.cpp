/*
 * Builds the editor for one setting of a source plugin and saves what is typed in it. The text
 * lives in a signal of its own, apart from the plugin store, and two effects copy stored values
 * into it at set moments. Saving trims the text, writes it to the secrets or the plugin settings,
 * and then updates the store, which in turn disables the Save button.
 */
#include "pages/sources/source_settings.h"

#include "framework/core/utf8_code_point.h"
#include "framework/i18n/translate.h"
#include "framework/reactive/batch.h"
#include "framework/reactive/effect.h"
#include "framework/reactive/memo.h"
#include "framework/reactive/owner.h"
#include "framework/reactive/signal.h"
#include "framework/tasks/spawn.h"
#include "framework/ui/element/ui.h"
#include "kit/controls/button_style.h"
#include "kit/controls/design_scale.h"
#include "kit/controls/element_helpers.h"
#include "kit/toast/toast_host.h"
#include "pages/frame/text_field.h"
#include "plugins/oauth/oauth_authorize.h"
#include "plugins/store/plugin_store.h"
#include "secrets/secrets.h"

namespace tolvex::pages {

namespace fw = framework;
namespace rx = framework::reactive;
using fw::ui::Element;
using fw::ui::Len;
using fw::ui::style;
using fw::ui::token;

namespace {

// The set is Unicode's White_Space property: the no-break space U+00A0 counts, the zero width
// space U+200B does not.
bool is_white_space(char32_t c) {
    return (c >= 0x09 && c <= 0x0d) || c == 0x20 || c == 0x85 || c == 0xa0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200a) || c == 0x2028 || c == 0x2029 || c == 0x202f || c == 0x205f || c == 0x3000;
}

}  // namespace

std::string trim_white_space(std::string_view text) {
    // The bounds start crossed, so text that is empty or all white space leaves them crossed and
    // gives an empty string. For " a b " they end at 1 and 4, which cuts out "a b" with its inner
    // space kept.
    std::size_t begin = text.size();
    std::size_t end = 0;
    for (std::size_t at = 0; at < text.size();) {
        // Walks by whole code points, so a multi-byte space is recognised and no character is cut.
        // The loop needs a length above zero from each decode to come to an end.
        const auto point = fw::core::decode_utf8_code_point(text, at);
        if (!is_white_space(point.value)) {
            begin = std::min(begin, at);
            end = at + point.length;
        }
        at += point.length;
    }
    return begin >= end ? std::string() : std::string(text.substr(begin, end - begin));
}

// A missing key and an empty value both come back as an empty string, so callers cannot tell them
// apart.
std::string stored_setting(std::string_view source_id, std::string_view key) {
    const auto state = plugins::plugin_state(source_id);
    const auto found = state.values.find(std::string(key));
    return found == state.values.end() ? std::string() : found->second;
}

// The parameters are taken by value because the coroutine still uses them after its wait, when a
// caller's references might be gone.
fw::tasks::Task<void> save_setting_task(std::string source_id, std::string key, bool secret, std::string text) {
    const std::string value = trim_white_space(text);
    if (secret) {
        const std::string entry = secrets::field_entry_name(source_id, key);
        // Saving an empty secret deletes its entry instead of storing an empty one.
        auto operation = value.empty() ? secrets::secret_delete(entry) : secrets::secret_set(entry, value);
        const auto written = co_await std::move(operation);
        // A failed write leaves before the store is touched, so the old value still differs from
        // the typed one and Save stays enabled for another try.
        if (!written) {
            kit::toast_error(written.error());
            co_return;
        }
    } else {
        plugins::keep_plugin_setting(source_id, key, value);
    }
    const auto store = plugins::plugin_store();
    // Copied only after the wait, so that changes made to other sources meanwhile are not
    // overwritten by an older copy.
    auto states = store.get_untracked();
    states[source_id].values.insert_or_assign(key, value);
    store.set(std::move(states));
    kit::push_toast(kit::ToastKind::Success, fw::i18n::tr(secret ? "sources.saved_secure" : "sources.saved"));
}

// The plugin must not be null; it is read only while the section is built, and the closures keep
// the copied id.
Element setting_section(const plugins::SourcePlugin* plugin, const plugins::ConfigField& field) {
    const std::string source(plugin->id());
    const std::string key = field.key;
    const bool secret = field.secret;
    // Read untracked, so that whatever builds this section does not depend on the stored value and
    // rebuild the field on a save.
    const auto entry_text = rx::create_signal(rx::untrack([&] { return stored_setting(source, key); }));
    const auto loading = rx::create_memo([source] { return plugins::plugin_state(source).checking; });
    // Only the end (or start) of the source's load resets the field, so typing survives any other change.
    rx::create_effect([entry_text, loading, source, key] {
        // The loading flag is the only tracked read here; tracking the stored value too would let
        // any change of it replace unsaved typing.
        if (!loading.get())
            entry_text.set(rx::untrack([&] { return stored_setting(source, key); }));
    });
    // A stored value that comes later (one the store could not read at first) shows in a field the user
    // has not typed in.
    const auto stored = rx::create_memo([source, key] { return stored_setting(source, key); });
    // `shown` remembers the last stored value seen, and a field still equal to it counts as
    // untouched. With nothing stored, a late "abc" fills an empty field; if the user has typed
    // "x", that stays, and "abc" is only remembered.
    rx::create_effect([entry_text, stored, shown = std::make_shared<std::string>(stored.get_untracked())] {
        std::string now = stored.get();
        if (now != *shown && entry_text.get_untracked() == *shown)
            entry_text.set(now);
        *shown = std::move(now);
    });
    const std::string help = field.help_key.empty()
                                 ? std::string()
                                 : fw::i18n::tr(field.help_key, {{"redirect", plugins::oauth::redirect_address()}});
    const std::string test_id = "source-setting-" + source + "-" + key;

    Element input = text_field(entry_text, field.placeholder, secret ? kit::Icon::Key : kit::Icon::Info, {},
                               secret ? FieldEcho::Hidden : FieldEcho::Shown)
                        .test_id(test_id);
    Element save = kit::button_style(kit::ButtonVariant::Primary, kit::ControlSize::Large, kit::ControlShape::Rounded)
                       .style(style().padding_x(14).shrink(0))
                       .test_id(test_id + "-save")
                       .label(fw::i18n::tr("common.save"))
                       .disabled([entry_text, source, key] {
                           // Compares what would really be saved, so added outer spaces alone do
                           // not enable the button, while clearing a stored value does.
                           return trim_white_space(entry_text.get()) == stored_setting(source, key);
                       });
    save.child(fw::ui::text(fw::i18n::tr("common.save")).style(style().font_size(kit::TEXT_BASE_PX).font_weight(600)));
    // Captured while the section is being built, because the press comes later, when this owner
    // need not be the current one; the save task is then started under it.
    const rx::Owner section_owner = rx::current_owner();
    save = kit::on_press(save, [entry_text, source, key, secret, section_owner] {
        (void)fw::tasks::spawn_local(save_setting_task(source, key, secret, entry_text.get_untracked()), section_owner);
    });
    Element row = fw::ui::box(style().row().items_center().gap(kit::SPACE_MD_PX))
                      .child(fw::ui::box(style().flex(1, 1, Len(0)).min_width(0)).child(input))
                      .child(save);
    Element section =
        fw::ui::box(style().gap(kit::SPACE_SM_PX))
            .test_id(test_id + "-section")
            .child(fw::ui::text(fw::i18n::tr(field.label_key))
                       .style(style().font_size(kit::TEXT_SM_PX).font_weight(600).colour(token("foreground"))))
            .child(row);
    if (!help.empty())
        section.child(fw::ui::text(help)
                          .style(style().font_size(kit::TEXT_XS_PX).colour(token("muted-foreground")))
                          .test_id(test_id + "-help"));
    return section;
}

}  // namespace tolvex::pages
