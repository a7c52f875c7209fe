#!/usr/bin/python3
"""Drops files on a window as a file manager does, speaking the XDND protocol (version 5) directly.

Usage: xdnd_drop.py WINDOW X Y FILE...   (WINDOW in decimal, X and Y relative to it)

It offers "text/uri-list", moves to the point, drops when the target accepts, answers the target's
request for the data and waits for XdndFinished. Exits 0 when the target took the drop, 2 when it
refused it, 3 when it did not answer in time. Needs python3-xlib.
"""

import sys
import time
import urllib.parse

from Xlib import X, display
from Xlib.protocol import event

XDND_VERSION = 5
TIMEOUT_S = 30.0  # generous: the target may share a starved machine


def main() -> int:
    target_id, x, y = int(sys.argv[1]), int(sys.argv[2]), int(sys.argv[3])
    files = sys.argv[4:]
    d = display.Display()
    atom = d.intern_atom
    uri_list = atom("text/uri-list")
    selection = atom("XdndSelection")
    root = d.screen().root
    source = root.create_window(0, 0, 1, 1, 0, X.CopyFromParent, event_mask=X.PropertyChangeMask)
    source.set_selection_owner(selection, X.CurrentTime)
    target = d.create_resource_object("window", target_id)
    # A proxy named by the target takes the messages in its place.
    proxy = target.get_full_property(atom("XdndProxy"), X.AnyPropertyType)
    receiver = d.create_resource_object("window", proxy.value[0]) if proxy else target
    origin = target.translate_coords(root, 0, 0)
    root_x, root_y = -origin.x + x, -origin.y + y
    payload = "".join("file://" + urllib.parse.quote(f) + "\r\n" for f in files).encode()

    def send(name, data):
        message = event.ClientMessage(window=target, client_type=atom(name), data=(32, data))
        receiver.send_event(message, event_mask=0)
        d.flush()

    send("XdndEnter", [source.id, XDND_VERSION << 24, uri_list, 0, 0])
    send("XdndPosition", [source.id, 0, (root_x << 16) | root_y, X.CurrentTime, atom("XdndActionCopy")])
    dropped = False
    deadline = time.monotonic() + TIMEOUT_S
    while time.monotonic() < deadline:
        if not d.pending_events():
            time.sleep(0.01)
            continue
        e = d.next_event()
        if e.type == X.ClientMessage and e.client_type == atom("XdndStatus") and not dropped:
            if not e.data[1][1] & 1:
                send("XdndLeave", [source.id, 0, 0, 0, 0])
                return 2
            send("XdndDrop", [source.id, 0, X.CurrentTime, 0, 0])
            dropped = True
        elif e.type == X.SelectionRequest and e.selection == selection:
            requestor = e.requestor
            ok = e.target == uri_list
            if ok:
                requestor.change_property(e.property, uri_list, 8, payload)
            reply = event.SelectionNotify(time=e.time, requestor=requestor, selection=e.selection,
                                          target=e.target, property=e.property if ok else X.NONE)
            requestor.send_event(reply)
            d.flush()
        elif e.type == X.ClientMessage and e.client_type == atom("XdndFinished"):
            return 0 if e.data[1][1] & 1 else 2
    return 3


if __name__ == "__main__":
    sys.exit(main())
