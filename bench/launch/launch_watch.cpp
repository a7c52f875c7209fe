// Starts a program and reports when its window titled <title> is mapped, from X's own map events rather
// than by polling: a poller sees the window only at its next look, and each look is a whole X client's
// run (xdotool: about 6 ms, every 11 ms or so with its pause), which added 12-16 ms to every launch.
// Usage: launch_watch <title> <program> [arguments...]
// Prints "<milliseconds from the start to the map> <pid>" and exits 0, leaving the program running (the
// caller reads its memory and stops it); exits 1 when no such window is mapped within 20 s, or the
// program ends first, after stopping it.

#include <xcb/xcb.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <poll.h>
#include <string>
#include <string_view>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr auto TIMEOUT = std::chrono::seconds(20);

struct Free {
    void operator()(void* p) const { std::free(p); }
};
template <typename T>
using Reply = std::unique_ptr<T, Free>;

xcb_atom_t intern(xcb_connection_t* x, std::string_view name) {
    Reply<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(x, xcb_intern_atom(x, 0, static_cast<std::uint16_t>(name.size()), name.data()), nullptr));
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

std::optional<std::string> text_property(xcb_connection_t* x, xcb_window_t window, xcb_atom_t property) {
    Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        x, xcb_get_property(x, 0, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 1024), nullptr));
    if (!reply || reply->format != 8)
        return std::nullopt;
    return std::string(static_cast<const char*>(xcb_get_property_value(reply.get())),
                       static_cast<std::size_t>(xcb_get_property_value_length(reply.get())));
}

bool titled(xcb_connection_t* x, xcb_atom_t net_wm_name, xcb_window_t window, std::string_view title) {
    for (const xcb_atom_t property : {net_wm_name, xcb_atom_t{XCB_ATOM_WM_NAME}}) {
        if (property == XCB_ATOM_NONE)
            continue;
        if (auto text = text_property(x, window, property); text && *text == title)
            return true;
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: launch_watch <title> <program> [arguments...]\n");
        return 2;
    }
    const std::string_view title = argv[1];
    xcb_connection_t* x = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(x)) {
        std::fprintf(stderr, "launch_watch: cannot open the display\n");
        return 1;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(x)).data->root;
    const xcb_atom_t net_wm_name = intern(x, "_NET_WM_NAME");
    // Top-level windows are the root's children here (no window manager): their maps come to the root.
    const std::uint32_t root_events = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(x, root, XCB_CW_EVENT_MASK, &root_events);
    std::free(xcb_get_input_focus_reply(x, xcb_get_input_focus(x), nullptr));  // the selection is in effect

    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child == 0) {
        // The program's output goes nowhere, so a caller reading this one's answer does not wait for it.
        const int nowhere = open("/dev/null", O_WRONLY);
        dup2(nowhere, STDOUT_FILENO);
        dup2(nowhere, STDERR_FILENO);
        execvp(argv[2], argv + 2);
        std::perror("launch_watch: exec");
        _exit(127);
    }
    if (child < 0) {
        std::perror("launch_watch: fork");
        return 1;
    }
    const auto give_up = [&](const char* why) {
        std::fprintf(stderr, "launch_watch: %s\n", why);
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
        return 1;
    };

    const std::uint32_t window_events = XCB_EVENT_MASK_PROPERTY_CHANGE;
    pollfd watched{xcb_get_file_descriptor(x), POLLIN, 0};
    for (;;) {
        while (xcb_generic_event_t* raw = xcb_poll_for_event(x)) {
            Reply<xcb_generic_event_t> event(raw);
            xcb_window_t window = XCB_WINDOW_NONE;
            switch (event->response_type & 0x7F) {
                case XCB_MAP_NOTIFY:
                    window = reinterpret_cast<xcb_map_notify_event_t*>(raw)->window;
                    // A title set after the map is seen through the window's own property changes.
                    xcb_change_window_attributes(x, window, XCB_CW_EVENT_MASK, &window_events);
                    break;
                case XCB_PROPERTY_NOTIFY:
                    window = reinterpret_cast<xcb_property_notify_event_t*>(raw)->window;
                    break;
                default:
                    continue;
            }
            if (titled(x, net_wm_name, window, title)) {
                const auto ms =
                    std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
                std::printf("%lld %d\n", static_cast<long long>(ms.count()), static_cast<int>(child));
                return 0;
            }
        }
        if (xcb_connection_has_error(x))
            return give_up("the display closed");
        if (waitpid(child, nullptr, WNOHANG) == child)
            return give_up("the program ended before its window was mapped");
        const auto left = TIMEOUT - (std::chrono::steady_clock::now() - start);
        if (left <= std::chrono::steady_clock::duration::zero())
            return give_up("no window with that title was mapped in time");
        // Woken by the display's next event, or every 50 ms to see whether the program is still there.
        poll(&watched, 1, 50);
    }
}
