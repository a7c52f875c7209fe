#pragma once
// ToastRecorder: every toast the code under test pushes, in order, with its kind and text. It makes a toast
// host at once (as the main window's content does), or follows a host a mounted window made; each toast is
// recorded as it is pushed, so toasts the host already dropped past its three are kept too.
// Header only: the tests that include it link kit_toasts. Test thread only (it is the engine thread).

#include "framework/reactive/effect.h"
#include "framework/reactive/runtime.h"
#include "kit/toast/toast_host.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace tolvex::testing {

struct SeenToast {
    kit::ToastKind kind = kit::ToastKind::Info;
    std::string text;

    bool operator==(const SeenToast&) const = default;
};

class ToastRecorder {
public:
    // Makes the engine thread's toast host under the current owner and records what it shows.
    ToastRecorder() { follow(kit::create_toast_host()); }
    ToastRecorder(const ToastRecorder&) = delete;
    ToastRecorder& operator=(const ToastRecorder&) = delete;

    // Records what `host` shows from now on (a host a mounted window made in place of the first one).
    void follow(const kit::ToastHost& host) {
        stop();
        m_last_id = 0;
        m_watch = framework::reactive::create_effect([this, toasts = host.toasts] {
            const kit::ToastList list = toasts.get();
            if (!list)
                return;
            for (const kit::Toast& toast : *list) {
                if (toast.id <= m_last_id)
                    continue;
                m_last_id = toast.id;
                seen.push_back({toast.kind, toast.text});
            }
        });
    }
    ~ToastRecorder() { stop(); }

    std::vector<SeenToast> seen;

private:
    void stop() {
        if (framework::reactive::Runtime::is_installed() && m_watch.is_alive())
            m_watch.dispose();
    }

    framework::reactive::Effect m_watch;
    std::uint64_t m_last_id = 0;
};

}  // namespace tolvex::testing
