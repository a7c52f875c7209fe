/*
 * Pairs script calls with their answers, which come by one of two routes: the evaluator's own
 * reply, or a bridge message when the expression gave a promise. A call's id is first filed in
 * sent; the evaluator's reply then ends it or moves it to waiting, where receive_message finds it.
 * Copies of a handle share this state through a pointer, so the const methods can change it.
 */
#include "plugins/webapp/view_handle.h"

#include "framework/core/engine_thread.h"
#include "framework/core/utf8_prefix.h"

#include <map>
#include <optional>
#include <utility>

namespace tolvex::plugins::webapp {

struct ViewHandle::State {
    Evaluator evaluator;
    std::uint64_t next_rpc = 1;
    std::map<std::uint64_t, ReplyCallback> waiting;  // calls whose promise answers over the bridge
    // Calls whose evaluation has not answered yet, and a bridge answer that came before it did: a promise
    // settled at once posts its answer before the evaluation's own reply reaches the program.
    std::map<std::uint64_t, std::optional<Reply>> sent;
};

namespace {

std::unexpected<SourceError> unreachable(const char* text) {
    return std::unexpected(SourceError{SourceErrorKind::Unreachable, text});
}

// Bounds what a page can put into an error: text is cut to PAGE_ERROR_CAP bytes, and a value that
// is not a string becomes fixed words.
Reply page_error(const framework::json::Value& text) {
    if (!text.is_string())
        return std::unexpected(SourceError{SourceErrorKind::Refused, "page error"});
    return std::unexpected(
        SourceError{SourceErrorKind::Refused,
                    std::string(framework::core::utf8_prefix(text.get_ref<const std::string&>(), PAGE_ERROR_CAP))});
}

}  // namespace

// The value decides the form: with id 7, a plain 3 gives {value: 3}, while a promise gives {rpc:
// 7} now and posts {rpc: 7, ok: ...} or {rpc: 7, err: ...} later. An undefined becomes null so
// that its member stays present, since the readers of both forms count members.
std::string call_script(const std::string& expression, std::uint64_t rpc_id) {
    const std::string id = std::to_string(rpc_id);
    return "(() => { const v = (" + expression +
           ");\n"
           "if (v && typeof v.then === 'function') {\n"
           "  const post = (m) => { try { window.hostBridge.postMessage(m); } catch (e) {} };\n"
           "  v.then((r) => post({rpc: " +
           id +
           ", ok: r === undefined ? null : r}),\n"
           "         (e) => post({rpc: " +
           id +
           ", err: String((e && e.message) || e)}));\n"
           "  return {rpc: " +
           id +
           "};\n"
           "}\n"
           "return {value: v === undefined ? null : v}; })()";
}

ViewHandle::ViewHandle() : m_state(std::make_shared<State>()) {}

void ViewHandle::attach(Evaluator evaluator) const {
    m_state->evaluator = std::move(evaluator);
}

void ViewHandle::detach() const {
    m_state->evaluator = nullptr;
    // Emptied before the callbacks run, so one that uses the handle again cannot disturb the loop;
    // with the evaluator already gone, its new call ends with "no view".
    auto waiting = std::exchange(m_state->waiting, {});
    for (auto& [id, done] : waiting)
        done(unreachable("view closed"));
}

bool ViewHandle::is_attached() const {
    return static_cast<bool>(m_state->evaluator);
}

std::uint64_t ViewHandle::call(const std::string& expression, ReplyCallback done) const {
    framework::core::require_engine_thread();
    if (!m_state->evaluator) {
        done(unreachable("no view"));
        // Real ids start at 1, so abandoning 0 touches no call.
        return 0;
    }
    const std::uint64_t id = m_state->next_rpc++;
    std::weak_ptr<State> weak = m_state;
    // Filed before the evaluator runs, since an answer may come before it returns.
    m_state->sent.emplace(id, std::nullopt);
    m_state->evaluator(call_script(expression, id), [weak, id, done = std::move(done)](Reply reply) mutable {
        std::optional<Reply> early;
        if (auto state = weak.lock()) {
            if (const auto found = state->sent.find(id); found != state->sent.end()) {
                early = std::move(found->second);
                state->sent.erase(found);
            } else {
                return;  // abandoned
            }
        }
        if (!reply) {
            done(std::move(reply));
            return;
        }
        const auto& value = *reply;
        if (value.is_object() && value.size() == 1 && value.contains("value")) {
            done(value.at("value"));
            return;
        }
        if (value.is_object() && value.size() == 1 && value.contains("rpc") && value.at("rpc").is_number_unsigned() &&
            value.at("rpc").get<std::uint64_t>() == id) {
            auto state = weak.lock();
            if (!state) {
                done(unreachable("view closed"));
                return;
            }
            if (early) {
                done(std::move(*early));
                return;
            }
            state->waiting.emplace(id, std::move(done));
            return;
        }
        done(std::unexpected(SourceError{SourceErrorKind::Unreadable, "unexpected reply"}));
    });
    return id;
}

void ViewHandle::receive_message(const framework::json::Value& message) const {
    if (!message.is_object() || !message.contains("rpc") || !message.at("rpc").is_number_unsigned())
        return;
    const bool has_ok = message.contains("ok");
    const bool has_err = message.contains("err");
    // Exactly one of ok and err must stand beside rpc; a message with both, neither or a further
    // member is dropped.
    if (has_ok == has_err || message.size() != 2)
        return;
    const std::uint64_t id = message.at("rpc").get<std::uint64_t>();
    Reply answer = has_ok ? Reply(message.at("ok")) : page_error(message.at("err"));
    if (const auto early = m_state->sent.find(id); early != m_state->sent.end()) {
        // The first answer is held for the evaluator's reply to collect; a second one for the same
        // id changes nothing.
        if (!early->second)
            early->second = std::move(answer);
        return;
    }
    const auto found = m_state->waiting.find(id);
    if (found == m_state->waiting.end())
        return;
    // Taken out before it runs, so a repeated message finds no call to end.
    auto done = std::move(found->second);
    m_state->waiting.erase(found);
    done(std::move(answer));
}

// Drops the callback without running it, so the caller must supply the final answer itself, as
// bound_call does.
void ViewHandle::abandon(std::uint64_t rpc_id) const {
    m_state->waiting.erase(rpc_id);
    m_state->sent.erase(rpc_id);
}

// Counts calls whose promise is awaited, not those still in sent.
std::size_t ViewHandle::pending_calls() const {
    return m_state->waiting.size();
}

}  // namespace tolvex::plugins::webapp
