#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
# SPDX-License-Identifier: LGPL-2.1-or-later
"""The settings page as a screen reader sees it, through the real AT-SPI stack: the reference
host under Xvfb on a session bus and an accessibility bus of our own.

Usage: tst_atspi_page.py HOST_EXECUTABLE
"""
import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from atspi_session import Session  # noqa: E402

FAILURES = []


def check(condition, what):
    print(("PASS   : " if condition else "FAIL!  : ") + what, flush=True)
    if not condition:
        FAILURES.append(what)
    return condition


def wait_for(condition, seconds=20):
    """Polls the condition until the deadline, delivering the bus's events meanwhile."""
    from gi.repository import GLib
    context = GLib.MainContext.default()
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        value = condition()
        if value:
            return value
        while context.pending():
            context.iteration(False)
        time.sleep(0.02)
    return condition()


def wait_for_plain(condition, seconds=30):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline and not condition():
        time.sleep(0.02)
    return condition()


def descendants(node):
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is None:
            continue
        yield child
        yield from descendants(child)


def main():
    host = sys.argv[1]
    session = Session()
    try:
        session.start()
        settings = os.path.join(session.dir, "settings.ini")
        with open(settings, "w", encoding="ascii") as stored:
            stored.write("[connectionsetting]\nIpType=2\n")
        process = session.spawn([host, "--backend", "simulated", "--settings", settings],
                                QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
        # pyatspi reads the list of applications once: it starts when the dialog is up.
        def dialog_shown():
            with open(session.log, "rb") as log:
                return b"ShowConnectionSettingDialog: Entered" in log.read()

        if not check(wait_for_plain(dialog_shown), "the host showed its dialog"):
            with open(session.log, "rb") as log:
                text = log.read()
            report = text.find(b"ERROR: AddressSanitizer")
            print(text[report:report + 4000] if report >= 0 else text[-3000:])
            return 1
        import pyatspi

        def application():
            desktop = pyatspi.Registry.getDesktop(0)
            for i in range(desktop.childCount):
                app = desktop.getChildAtIndex(i)
                if app is not None and app.name == "connectmgr-host":
                    return app
            return None

        def window(role, name):
            app = application()
            for i in range(app.childCount if app is not None else 0):
                child = app.getChildAtIndex(i)
                if child is not None and child.getRole() == role and child.name == name:
                    return child
            return None

        # The settings dialog alone: the panel's trace view holds thousands of cells.
        def find(role, name=None, top=(pyatspi.ROLE_DIALOG, "Settings")):
            root = window(*top)
            for node in descendants(root) if root is not None else ():
                if node.getRole() == role and (name is None or node.name == name):
                    return node
            return None

        ras = wait_for(lambda: find(pyatspi.ROLE_RADIO_BUTTON, "Dial-up (RAS)"))
        check(ras is not None, "the dial-up radio button is on the accessibility bus")
        if ras is None:
            app = application()
            print("windows:", [(app.getChildAtIndex(i).getRoleName(), app.getChildAtIndex(i).name)
                               for i in range(app.childCount)] if app is not None else None)
            return 1
        ndis = find(pyatspi.ROLE_RADIO_BUTTON, "Network adapter (NDIS)")
        ip_type = find(pyatspi.ROLE_COMBO_BOX, "IPv6")
        apply_button = find(pyatspi.ROLE_PUSH_BUTTON, "Apply")
        check(ndis is not None and ip_type is not None and apply_button is not None,
              "NDIS, the stored IP type IPv6 and Apply are shown")

        def enabled(node):
            return node.getState().contains(pyatspi.STATE_ENABLED)

        def checked(node):
            return node.getState().contains(pyatspi.STATE_CHECKED)

        def act(node, name):
            action = node.queryAction()
            names = [action.getName(i) for i in range(action.nActions)]
            if name not in names:
                return False
            return action.doAction(names.index(name))

        # Every control of the page has a name and an Alt+letter shortcut.
        for radio in (ras, ndis):
            action = radio.queryAction()
            bindings = [action.getKeyBinding(i) for i in range(action.nActions)]
            check(bool(radio.name) and any(b.startswith("Alt+") for b in bindings),
                  "radio button '%s' has a shortcut (%s)" % (radio.name, ", ".join(bindings)))
        for box in (ip_type, find(pyatspi.ROLE_COMBO_BOX, "Internet")):
            labels = [target for relation in box.getRelationSet()
                      if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY
                      for target in (relation.getTarget(i) for i in range(relation.getNTargets()))]
            check(bool(labels) and all(label.name for label in labels),
                  "combo box '%s' is labelled by %s" % (box.name, [l.name for l in labels]))

        # Toggle on dial-up: as a click, IPv4 forced and fixed, Apply enabled.
        check(act(ras, "Toggle"), "dial-up offers Toggle")
        check(wait_for(lambda: checked(ras) and not checked(ndis)), "Toggle checked dial-up")
        check(wait_for(lambda: not enabled(ip_type) and ip_type.name == "IPv4"),
              "dial-up forced the IP type to IPv4 and fixed it (%s)" % ip_type.name)
        check(wait_for(lambda: enabled(apply_button)), "Apply can be clicked")
        # Toggle on NDIS frees the IP type again.
        check(act(ndis, "Toggle"), "NDIS offers Toggle")
        check(wait_for(lambda: checked(ndis) and enabled(ip_type)), "NDIS freed the IP type")
        # Press does the same.
        check(act(ras, "Press"), "dial-up offers Press")
        check(wait_for(lambda: checked(ras) and not enabled(ip_type)), "Press chose dial-up")

        # A problem in the status line reaches the accessibility bus: Apply while the
        # settings file cannot be written (a folder stands in its place).
        events = []

        def listener(event):
            try:
                events.append((event.type, event.source.name, event.source.getRoleName()))
            except Exception:  # a source gone meanwhile
                pass

        pyatspi.Registry.registerEventListener(listener, "object:property-change:accessible-name",
                                               "object:state-changed:showing")
        os.remove(settings)
        os.mkdir(settings)
        check(wait_for(lambda: enabled(apply_button)) and act(apply_button, "Press"),
              "Apply was pressed")
        problem = "could not be written"
        check(wait_for(lambda: any(problem in name for _, name, _ in events)),
              "the new problem line raised an event (%s)" % events[-3:])
        dialog = window(pyatspi.ROLE_DIALOG, "Settings")
        check(any(problem in node.name and node.getRole() == pyatspi.ROLE_ALERT
                  for node in descendants(dialog)), "the status line shows it as an alert")
        check(process.poll() is None, "the host still runs")
    finally:
        session.stop()
    print("Totals: %d failed" % len(FAILURES))
    return 1 if FAILURES else 0


if __name__ == "__main__":
    sys.exit(main())
