# SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
# SPDX-License-Identifier: LGPL-2.1-or-later
"""A display, a session bus and the accessibility bus of our own, for one test run."""
import os
import shutil
import signal
import subprocess
import tempfile
import time


class Session:
    def __init__(self):
        self.dir = tempfile.mkdtemp(prefix="connectmgr-atspi-")
        self.processes = []
        self.env = dict(os.environ)
        # The accessibility bus's socket goes here, never beside the machine's own.
        self.env["XDG_RUNTIME_DIR"] = self.dir

    def start(self):
        read, write = os.pipe()
        xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", "1280x800x24",
                                 "-nolisten", "tcp"], pass_fds=(write,),
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.processes.append(xvfb)
        os.close(write)
        number = b""
        with os.fdopen(read, "rb") as pipe:
            while not number.endswith(b"\n"):
                chunk = pipe.read(1)
                if not chunk:
                    raise RuntimeError("Xvfb did not start")
                number += chunk
        self.env["DISPLAY"] = ":" + number.decode().strip()
        bus = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--print-address=1",
                                "--address=unix:dir=" + self.dir],
                               env=self.env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        self.processes.append(bus)
        address = bus.stdout.readline().decode().strip()
        if not address:
            raise RuntimeError("the session bus did not start")
        self.env["DBUS_SESSION_BUS_ADDRESS"] = address
        self.env.pop("AT_SPI_BUS_ADDRESS", None)
        launcher = subprocess.Popen(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"],
                                    env=self.env, stdout=subprocess.DEVNULL,
                                    stderr=subprocess.DEVNULL)
        self.processes.append(launcher)
        # pyatspi and Qt both ask the session bus for the accessibility bus.
        os.environ.update({"DISPLAY": self.env["DISPLAY"], "XDG_RUNTIME_DIR": self.dir,
                           "DBUS_SESSION_BUS_ADDRESS": address})
        deadline = time.monotonic() + 30
        while time.monotonic() < deadline:
            # Asked before our launcher owns its name, the bus would start another launcher
            # through its service file: wait for the name instead of activating it.
            if not self._session_has("org.a11y.Bus"):
                time.sleep(0.05)
                continue
            probe = subprocess.run(["dbus-send", "--session", "--print-reply",
                                    "--dest=org.a11y.Bus", "/org/a11y/bus",
                                    "org.a11y.Bus.GetAddress"], env=self.env,
                                   stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
            if probe.returncode == 0:
                # The registry first: an application that starts before it stays unknown.
                address = probe.stdout.decode().split('"')[1]
                subprocess.run(["dbus-send", "--bus=" + address, "--print-reply",
                                "--dest=org.freedesktop.DBus", "/org/freedesktop/DBus",
                                "org.freedesktop.DBus.StartServiceByName",
                                "string:org.a11y.atspi.Registry", "uint32:0"], env=self.env,
                               check=True, stdout=subprocess.DEVNULL)
                # Qt takes the address from the display at once when it is there; asked on the
                # session bus, it may call the registry before its connection is up.
                subprocess.run(["xprop", "-root", "-display", self.env["DISPLAY"], "-f",
                                "AT_SPI_BUS", "8s", "-set", "AT_SPI_BUS", address],
                               check=True, stdout=subprocess.DEVNULL)
                # As a screen reader does when it starts.
                subprocess.run(["dbus-send", "--session", "--dest=org.a11y.Bus", "/org/a11y/bus",
                                "org.freedesktop.DBus.Properties.Set", "string:org.a11y.Status",
                                "string:IsEnabled", "variant:boolean:true"], env=self.env,
                               check=True, stdout=subprocess.DEVNULL)
                return
            time.sleep(0.05)
        raise RuntimeError("the accessibility bus did not start")

    def _session_has(self, name):
        reply = subprocess.run(["dbus-send", "--session", "--print-reply",
                                "--dest=org.freedesktop.DBus", "/org/freedesktop/DBus",
                                "org.freedesktop.DBus.NameHasOwner", "string:" + name],
                               env=self.env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        return reply.returncode == 0 and b"boolean true" in reply.stdout

    def spawn(self, arguments, **extra):
        env = dict(self.env)
        env.update(extra)
        # The host's traces go to a file: a pipe nobody reads would block it.
        self.log = os.path.join(self.dir, "host.log")
        with open(self.log, "wb") as log:
            process = subprocess.Popen(arguments, env=env, stdout=log, stderr=log)
        self.processes.append(process)
        return process

    def stop(self):
        for process in reversed(self.processes):
            if process.poll() is None:
                process.send_signal(signal.SIGTERM)
                try:
                    process.wait(10)
                except subprocess.TimeoutExpired:
                    process.kill()
                    process.wait()
        shutil.rmtree(self.dir, ignore_errors=True)
