/*
 * Each call opens its own xcb connection, looks up both atoms, sends one event and waits for the
 * server's answer before disconnecting, so no state outlives a call.
 */
#include "e2e/window_close_request.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace tolvex::testing {

namespace {

xcb_atom_t intern(xcb_connection_t* connection, const char* name) {
    // The 0 has the server create a missing atom, so XCB_ATOM_NONE here means the request itself
    // failed.
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, std::uint16_t(std::strlen(name)), name), nullptr);
    if (!reply)
        return XCB_ATOM_NONE;
    const xcb_atom_t atom = reply->atom;
    std::free(reply);
    return atom;
}

}  // namespace

bool send_close_request(const std::string& display, unsigned long window) {
    xcb_connection_t* connection = xcb_connect(display.c_str(), nullptr);
    // xcb_connect reports failure through a connection in an error state, which still has to be
    // disconnected to free it.
    if (!connection || xcb_connection_has_error(connection)) {
        if (connection)
            xcb_disconnect(connection);
        return false;
    }
    const xcb_atom_t protocols = intern(connection, "WM_PROTOCOLS");
    const xcb_atom_t remove = intern(connection, "WM_DELETE_WINDOW");
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = xcb_window_t(window);
    event.type = protocols;
    event.data.data32[0] = remove;
    event.data.data32[1] = XCB_CURRENT_TIME;
    // An empty event mask delivers to the client that created the window.
    const auto cookie = xcb_send_event_checked(connection, 0, xcb_window_t(window), XCB_EVENT_MASK_NO_EVENT,
                                               reinterpret_cast<const char*>(&event));
    // Flushes the request and blocks until the server has handled it; success means the event was
    // accepted, not that the window has closed.
    xcb_generic_error_t* error = xcb_request_check(connection, cookie);
    const bool sent = error == nullptr && protocols != XCB_ATOM_NONE && remove != XCB_ATOM_NONE;
    std::free(error);
    xcb_disconnect(connection);
    return sent;
}

}  // namespace tolvex::testing
