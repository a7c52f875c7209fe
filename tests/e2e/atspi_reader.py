#!/usr/bin/python3
"""Reads and drives a running program through the AT-SPI bus, as a screen reader does (pyatspi, the
client Orca uses). The program is found by its accessible application name. Commands:

  tree APP                 prints the application's accessible tree as JSON
  act APP NAME ACTION      runs the named action (Press, Toggle, SetFocus...) of the first object so named
  set-value APP NAME VALUE sets the value of the first object so named that has a value
  listen APP act NAME ACTION | listen APP key KEY
                           runs the action (or types the key, xdotool) and prints, as JSON, what a screen
                           reader hears in the next 2 s: focus, showing, children and name events
  walk APP STEPS [NAME]    types Tab (xdotool) up to STEPS times and prints, as JSON, the focused object after
                           each; stops once the focus is back on the first one (a round) or on an object NAME
  hold APP NAME KEY        finds the first object so named, types the key (xdotool), and prints, as JSON, what
                           the object reads as HOLD_MS later: a reader keeps the objects it met, even once
                           they leave the tree

Exit code 0 on success, 2 when the application or the object is not there.
"""
import json
import subprocess
import sys
import time

import pyatspi
from gi.repository import GLib

# The events a screen reader follows, and how long a listen waits for them.
HEARD = ["focus:", "object:state-changed:showing", "object:children-changed", "object:property-change:accessible-name"]
LISTEN_MS = 2000

# How long a hold waits after its key for the program to have answered it.
HOLD_MS = 1500

# Past this depth a tree is not the program's (a cycle or a runaway); the walk stops there.
MAX_DEPTH = 40


def application(name):
    for _ in range(50):
        for app in pyatspi.Registry.getDesktop(0):
            if app is not None and app.name == name:
                return app
        time.sleep(0.1)
    sys.exit(2)


def describe(acc):
    states = acc.getState()
    item = {
        "role": acc.getRoleName(),
        "name": acc.name,
        "description": acc.description,
        "focusable": states.contains(pyatspi.STATE_FOCUSABLE),
        "enabled": states.contains(pyatspi.STATE_ENABLED),
        "focused": states.contains(pyatspi.STATE_FOCUSED),
        "checked": states.contains(pyatspi.STATE_CHECKED),
        "selected": states.contains(pyatspi.STATE_SELECTED),
        "visible": states.contains(pyatspi.STATE_VISIBLE),
        "showing": states.contains(pyatspi.STATE_SHOWING),
    }
    try:
        action = acc.queryAction()
        item["actions"] = [action.getName(i) for i in range(action.nActions)]
    except NotImplementedError:
        item["actions"] = []
    try:
        value = acc.queryValue()
        item["value"] = value.currentValue
        item["minimum"] = value.minimumValue
        item["maximum"] = value.maximumValue
        item["step"] = value.minimumIncrement
    except NotImplementedError:
        pass
    try:
        item["rows"] = acc.queryTable().nRows
    except NotImplementedError:
        pass
    try:
        text = acc.queryText()
        item["text"] = text.getText(0, -1)
    except NotImplementedError:
        pass
    return item


def tree(acc, depth=0):
    item = describe(acc)
    item["children"] = []
    if depth >= MAX_DEPTH:
        return item
    # An object that goes while the tree is read (a view closing) is left out, as a reader skips it.
    try:
        count = acc.childCount
    except GLib.GError:
        return item
    for index in range(count):
        try:
            child = acc.getChildAtIndex(index)
            if child is not None:
                item["children"].append(tree(child, depth + 1))
        except GLib.GError:
            pass
    return item


def find(acc, test, depth=0):
    if test(acc):
        return acc
    if depth >= MAX_DEPTH:
        return None
    for child in acc:
        if child is None:
            continue
        found = find(child, test, depth + 1)
        if found is not None:
            return found
    return None


def find_named(app, name, needs_value=False):
    def test(acc):
        if acc.name != name:
            return False
        if not needs_value:
            return True
        try:
            acc.queryValue()
            return True
        except NotImplementedError:
            return False

    found = find(app, test)
    if found is None:
        sys.exit(2)
    return found


def focused(app):
    # The window itself reads as focused while it has the keyboard: the focus is what is inside it.
    return find(app, lambda acc: acc.getRoleName() not in ("application", "frame")
                and acc.getState().contains(pyatspi.STATE_FOCUSED))


def listen(app, what):
    heard = []

    def on_event(event):
        try:
            heard.append([event.type, event.source.getRoleName(), event.source.name, event.detail1])
        except Exception:  # the source went away meanwhile
            heard.append([event.type, "", "", event.detail1])

    for kind in HEARD:
        pyatspi.Registry.registerEventListener(on_event, kind)

    def run():
        if what[0] == "act":
            target = find_named(app, what[1])
            action = target.queryAction()
            names = [action.getName(i) for i in range(action.nActions)]
            action.doAction(names.index(what[2]))
        else:
            subprocess.run(["xdotool", "key", what[1]], check=True)
        return False

    def stop():
        pyatspi.Registry.stop()
        return False

    GLib.timeout_add(100, run)
    GLib.timeout_add(100 + LISTEN_MS, stop)
    pyatspi.Registry.start()
    return heard


def main():
    command, app_name = sys.argv[1], sys.argv[2]
    app = application(app_name)
    if command == "tree":
        print(json.dumps(tree(app)))
    elif command == "act":
        target = find_named(app, sys.argv[3])
        action = target.queryAction()
        names = [action.getName(i) for i in range(action.nActions)]
        if sys.argv[4] not in names:
            sys.exit(2)
        action.doAction(names.index(sys.argv[4]))
    elif command == "set-value":
        find_named(app, sys.argv[3], needs_value=True).queryValue().currentValue = float(sys.argv[4])
    elif command == "listen":
        print(json.dumps(listen(app, sys.argv[3:])))
    elif command == "hold":
        held = find_named(app, sys.argv[3])
        subprocess.run(["xdotool", "key", sys.argv[4]], check=True)
        time.sleep(HOLD_MS / 1000)
        print(json.dumps(describe(held)))
    elif command == "walk":
        until = sys.argv[4] if len(sys.argv) > 4 else None
        steps = []
        first = None
        for _ in range(int(sys.argv[3])):
            before = focused(app)
            before_path = before.path if before is not None else None
            subprocess.run(["xdotool", "key", "Tab"], check=True)
            # The focus moves within a frame or two; read it once it left the last object.
            now = None
            for _ in range(80):
                now = focused(app)
                if now is not None and now.path != before_path:
                    break
                time.sleep(0.025)
            if now is None:
                steps.append(None)
                break
            if first is None:
                first = now.path
            elif now.path == first:
                break
            steps.append(describe(now))
            if until is not None and now.name == until:
                break
        print(json.dumps(steps))
    else:
        sys.exit(f"unknown command {command}")


if __name__ == "__main__":
    main()
