#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
# SPDX-License-Identifier: LGPL-2.1-or-later
'''The real ModemManager against emulated USB data cards, on a private bus

    mm_sandbox.py [--bus ADDRESS] [--log FILE]

Starts a private message bus (or uses the one at ADDRESS: it must let any user connect, polkitd's
user own org.freedesktop.PolicyKit1 and root own org.freedesktop.ModemManager1; a polkitd already
on it is used), polkitd on it, a umockdev testbed and
ModemManager under umockdev's preload with only the generic plug-in, so that the daemon sees the
testbed's devices and never the machine's own bus or devices. Every card is a USB device with one
tty (and, on request, a net interface); an AT-command responder of this script answers on the
other end of the tty.

Commands, one a line on stdin; every command is answered with one line on stdout, "ok ..." or
"error <reason>". The first line is "ready <bus address>" (or "error <reason>", then the script
ends). End of stdin or "quit" ends every process the script started and removes its files.

  plug N [sim=ready|locked|missing] [net=0|1] [families=ipv4,ipv6,ipv4v6] [reg=STATE]
                     plug card N (1..8); its devices appear with a uevent "add" each;
                     without an option: sim=ready net=0 families=ipv4,ipv6,ipv4v6 reg=home
  unplug N           the card's devices go, with a uevent "remove" each
  net N add|remove   a net interface appears next to the card's tty, or goes
  sim N ready|locked|missing   what the card answers to AT+CPIN? from now on
  families N LIST    the PDP types AT+CGDCONT=? offers (read by ModemManager when it probes)
  reg N STATE        home, roaming, searching, idle, denied or unknown; sent unsolicited
                     (+CREG/+CGREG) and answered to the queries
  dial N error|hold  what the card does with a dial (ATD): ERROR (at every plug), or no answer
                     at all, so that a connection stays "connecting" until the daemon gives up
  wait N STATE [SECONDS]   until ModemManager shows card N in STATE (a name of MMModemState in
                     lower case, e.g. locked, disabled, registered, or "gone"); answers
                     "ok <object path> <state>"
  modem N            "ok <object path> <state>" or "ok none"
  pin N PIN          Sim.SendPin through ModemManager
  enable N / disable N     Modem.Enable(true/false) through ModemManager
  mm stop / mm start       ends ModemManager by its pid / starts it again
  pids               "ok PID ..." of every process the script started that still runs
  log N              "ok CMD|CMD|..." the AT commands card N received so far
  seen               "ok WHAT ..." what ModemManager announced on the bus since the last
                     "seen", in order: added:PATH, removed:PATH, state:PATH:OLD:NEW (StateChanged),
                     props:PATH:NAME,NAME (PropertiesChanged of the Modem interface),
                     interfaces+:PATH:NAME,... and interfaces-:PATH:NAME,... (other interfaces of
                     an object added or removed, by the last part of their names), each
                     with @MICROSECONDS of CLOCK_MONOTONIC when the sandbox received it
  dirs               "ok DIR TESTBED": the folders the sandbox made (both under $TMPDIR)
  quit
'''

import argparse
import ctypes
import glob
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import tty

try:
    import gi
    gi.require_version('UMockdev', '1.0')
    from gi.repository import Gio, GLib, UMockdev
except (ImportError, ValueError) as missing:
    print(f'error umockdev or its Python binding is missing ({missing}): install umockdev, '
          'gir1.2-umockdev-1.0 and python3-gi', flush=True)
    sys.exit(1)

MM_BUS_NAME = 'org.freedesktop.ModemManager1'
MM_PATH = '/org/freedesktop/ModemManager1'
MM_MODEM = 'org.freedesktop.ModemManager1.Modem'
MM_SIM = 'org.freedesktop.ModemManager1.Sim'
POLKIT_BUS_NAME = 'org.freedesktop.PolicyKit1'
PLUGIN_DIR = '/usr/lib/x86_64-linux-gnu/ModemManager'
START_TIMEOUT_S = 20

STATES = {'failed': -1, 'unknown': 0, 'initializing': 1, 'locked': 2, 'disabled': 3,
          'disabling': 4, 'enabling': 5, 'enabled': 6, 'searching': 7, 'registered': 8,
          'disconnecting': 9, 'connecting': 10, 'connected': 11}
STATE_NAMES = {value: name for name, value in STATES.items()}
REGISTRATION = {'idle': 0, 'home': 1, 'searching': 2, 'denied': 3, 'unknown': 4, 'roaming': 5}
PDP_TYPES = {'ipv4': 'IP', 'ipv6': 'IPV6', 'ipv4v6': 'IPV4V6'}

BUS_CONFIG = '''<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-BUS Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>system</type>
  <listen>unix:dir={dir}</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow user="*"/>
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
'''


def die_with_parent():
    '''In the child before exec: the kernel kills it when the sandbox's thread ends.'''
    libc = ctypes.CDLL(None, use_errno=True)
    libc.prctl(1, signal.SIGKILL)  # PR_SET_PDEATHSIG


class PassThrough(UMockdev.IoctlBase):
    '''Every ioctl of a tty (TIOCEXCL, TCGETS, ...) runs on the pty itself.'''

    def do_handle_ioctl(self, client):
        result, error = client.execute()
        client.complete(result, error)
        return True


class Responder:
    '''The AT commands of one card, on the master side of its pty.'''

    def __init__(self, card, fd, slave):
        self.card = card
        self.fd = fd
        self.slave = slave
        self.buffer = b''
        self.cops_format = 0
        self.watch = GLib.io_add_watch(fd, GLib.IO_IN | GLib.IO_HUP | GLib.IO_ERR, self.readable)

    def close(self):
        if self.watch:
            GLib.source_remove(self.watch)
            self.watch = 0
        if self.slave >= 0:
            os.close(self.slave)
            self.slave = -1

    def readable(self, fd, condition):
        try:
            data = os.read(fd, 4096)
        except OSError:
            # No reader on the tty's side yet (EIO while nobody has it open).
            return True
        self.buffer += data
        if len(self.buffer) > 65536:
            self.buffer = b''
        while b'\r' in self.buffer:
            line, self.buffer = self.buffer.split(b'\r', 1)
            text = line.decode('ascii', 'replace').strip().lstrip('\n')
            if text:
                self.answer(text)
        return True

    def send(self, text):
        try:
            os.write(self.fd, text.encode('ascii'))
        except OSError:
            pass

    def unsolicited(self, text):
        self.send(f'\r\n{text}\r\n')

    def answer(self, command):
        self.card.log.append(command)
        if not command.upper().startswith('AT'):
            return
        body = command[2:]
        lines = []
        for part in split_commands(body):
            if part.upper().startswith('D') and self.card.dial == 'hold':
                return
            result = self.one(part)
            if result is None:
                self.send('\r\nERROR\r\n')
                return
            if isinstance(result, str) and result.startswith('+CME ERROR'):
                self.send(f'\r\n{result}\r\n')
                return
            lines.extend(result)
        self.send(''.join(f'\r\n{line}\r\n' for line in lines) + '\r\nOK\r\n')

    # One command of a line: a list of lines to send before OK, None for ERROR, or a
    # "+CME ERROR: n" text.
    def one(self, part):
        card = self.card
        upper = part.upper()
        if upper in ('', 'Z', 'E0', 'E1', 'V1', 'Q0', '&F', 'E0 V1', '&C1', '&D2', 'S0=0', 'H'):
            return []
        if re.fullmatch(r'E0 ?V1.*|&F ?E0.*', upper):
            return []
        if upper in ('I', '+GMI', '+CGMI'):
            return ['ConnectMgr Test']
        if upper in ('+GMM', '+CGMM'):
            return [f'Card {card.number}']
        if upper in ('+GMR', '+CGMR'):
            return ['1.0.0']
        if upper in ('+GSN', '+CGSN'):
            return [f'35000000000{card.number:04d}']
        if upper == '+GCAP':
            return ['+GCAP: +CGSM,+DS']
        if upper == '+CMEE=1' or upper == '+CMEE=2':
            return []
        if upper == '+CPIN?':
            if card.sim == 'missing':
                return '+CME ERROR: 10'
            return ['+CPIN: SIM PIN' if card.sim == 'locked' else '+CPIN: READY']
        match = re.fullmatch(r'\+CPIN="?([0-9]+)"?', upper)
        if match:
            if card.sim != 'locked':
                return '+CME ERROR: 3'
            if match.group(1) != card.pin:
                return '+CME ERROR: 16'
            card.sim = 'ready'
            return []
        if upper.startswith('+CLCK="SC",2'):
            return ['+CLCK: 1' if card.pin_enabled else '+CLCK: 0']
        if upper in ('+CIMI',):
            if card.sim != 'ready':
                return '+CME ERROR: 11' if card.sim == 'locked' else '+CME ERROR: 10'
            return [f'26201000000{card.number:04d}']
        if upper == '+CFUN?':
            return [f'+CFUN: {card.cfun}']
        match = re.fullmatch(r'\+CFUN=([0-9]+)(,[0-9]+)?', upper)
        if match:
            card.cfun = int(match.group(1))
            return []
        if upper == '+CFUN=?':
            return ['+CFUN: (0,1,4),(0-1)']
        if upper == '+WS46=?':
            return ['+WS46: (12,22,25)']
        if upper == '+WS46?':
            return ['+WS46: 25']
        match = re.fullmatch(r'\+C(G|E)?REG=([0-9])', upper)
        if match:
            card.reg_mode[match.group(1) or ''] = int(match.group(2))
            return []
        match = re.fullmatch(r'\+C(G|E)?REG\?', upper)
        if match:
            kind = match.group(1) or ''
            if kind == 'E':
                return None
            return [f'+C{kind}REG: {card.reg_mode.get(kind, 0)},{card.registration()}']
        match = re.fullmatch(r'\+C(G)?REG=\?', upper)
        if match:
            return [f'+C{match.group(1) or ""}REG: (0-2)']
        if upper == '+COPS=?':
            return ['+COPS: (2,"ConnectMgr Net","CMNet","26201",2),,(0-4),(0-2)']
        match = re.fullmatch(r'\+COPS=3,([0-2])', upper)
        if match:
            self.cops_format = int(match.group(1))
            return []
        if upper.startswith('+COPS=0') or upper.startswith('+COPS=1') or upper == '+COPS=2':
            return []
        if upper == '+COPS?':
            if card.registration() not in (1, 5):
                return ['+COPS: 0']
            name = '26201' if self.cops_format == 2 else 'ConnectMgr Net'
            return [f'+COPS: 0,{self.cops_format},"{name}",2']
        if upper == '+CSQ':
            return ['+CSQ: 20,99' if card.cfun == 1 else '+CSQ: 99,99']
        if upper == '+CIND=?':
            return ['+CIND: ("battchg",(0-5)),("signal",(0-5)),("service",(0-1)),'
                    '("roam",(0-1))']
        if upper == '+CIND?':
            return ['+CIND: 5,4,%d,0' % (1 if card.registration() in (1, 5) else 0)]
        if upper.startswith('+CMER'):
            return []
        if upper == '+CGDCONT=?':
            return [f'+CGDCONT: (1-10),"{PDP_TYPES[family]}",,,(0-2),(0-4)'
                    for family in card.families]
        if upper == '+CGDCONT?':
            first = PDP_TYPES[card.families[0]] if card.families else 'IP'
            return [f'+CGDCONT: 1,"{first}","internet","",0,0']
        if upper.startswith('+CGDCONT='):
            return []
        if upper == '+CGACT?':
            return ['+CGACT: 1,0']
        if upper == '+CGATT?':
            return ['+CGATT: %d' % (1 if card.registration() in (1, 5) else 0)]
        if upper.startswith('+CGATT='):
            return []
        if upper == '+CNUM':
            return ['+CNUM: ,"+4915100000000",145']
        if upper.startswith('+CSCS'):
            return ['+CSCS: ("IRA","GSM","UCS2")'] if upper == '+CSCS=?' else (
                ['+CSCS: "IRA"'] if upper == '+CSCS?' else [])
        if upper.startswith('+CMGF') or upper.startswith('+CNMI') or upper.startswith('+CPMS'):
            return None
        return None


def split_commands(body):
    '''"E0 V1" stays one command; "+CMEE=1;+CREG=2" gives two.'''
    parts = [part.strip() for part in body.split(';')]
    return [part[2:] if part.upper().startswith('AT') else part for part in parts] or ['']


class Card:
    def __init__(self, sandbox, number):
        self.sandbox = sandbox
        self.number = number
        self.sim = 'ready'
        self.pin = '1234'
        self.pin_enabled = True
        self.cfun = 4
        self.reg = 'home'
        self.reg_mode = {}
        self.families = ['ipv4', 'ipv6', 'ipv4v6']
        self.net = False
        self.dial = 'error'
        self.plugged = False
        self.responder = None
        self.log = []
        # A tty name of its own for every plug: umockdev keeps a removed device's node.
        self.tty_index = 0

    @property
    def usb_path(self):
        return f'/sys/devices/pci0000:00/0000:00:14.0/usb1/1-{self.number}'

    @property
    def tty(self):
        return f'ttyUSB{self.tty_index}'

    @property
    def netif(self):
        return f'wwan{self.number - 1}'

    def registration(self):
        if self.cfun != 1 or self.sim != 'ready':
            return 0
        return REGISTRATION[self.reg]

    def records(self):
        usb = self.usb_path[len('/sys'):]
        n = self.number
        tty = self.tty
        return [
            f'P: {usb}\nE: DEVTYPE=usb_device\nE: SUBSYSTEM=usb\nE: DRIVER=usb\n'
            f'E: ID_VENDOR_ID=1e0e\nE: ID_MODEL_ID=900{n}\nE: ID_VENDOR=ConnectMgr\n'
            f'E: ID_MODEL=Test_Card_{n}\nE: BUSNUM=001\nE: DEVNUM=00{n + 1}\n'
            f'A: idVendor=1e0e\nA: idProduct=900{n}\nA: manufacturer=ConnectMgr\n'
            f'A: product=Test Card {n}\nA: busnum=1\nA: devnum={n + 1}\n'
            f'A: bDeviceClass=00\nA: serial=CM{n:04d}\n',
            f'P: {usb}/1-{n}:1.0\nE: DEVTYPE=usb_interface\nE: SUBSYSTEM=usb\n'
            f'E: DRIVER=option\nE: INTERFACE=255/255/255\n'
            f'A: bInterfaceNumber=00\nA: bInterfaceClass=ff\nA: bInterfaceSubClass=ff\n'
            f'A: bInterfaceProtocol=ff\nL: driver=../../../../../../bus/usb/drivers/option\n',
            f'P: {usb}/1-{n}:1.0/{tty}\nE: SUBSYSTEM=usb-serial\nE: DRIVER=option1\n'
            f'L: driver=../../../../../../../bus/usb-serial/drivers/option1\n',
            f'P: {usb}/1-{n}:1.0/{tty}/tty/{tty}\nN: {tty}\nE: DEVNAME=/dev/{tty}\n'
            f'E: SUBSYSTEM=tty\nE: ID_MM_CANDIDATE=1\nE: ID_MM_DEVICE_PROCESS=1\n'
            f'E: ID_MM_PORT_TYPE_AT_PRIMARY=1\nE: ID_VENDOR_ID=1e0e\nE: ID_MODEL_ID=900{n}\n'
            f'A: dev=188:{self.tty_index}\n',
        ]

    def net_records(self):
        usb = self.usb_path[len('/sys'):]
        n = self.number
        return [
            f'P: {usb}/1-{n}:1.1\nE: DEVTYPE=usb_interface\nE: SUBSYSTEM=usb\n'
            f'E: DRIVER=cdc_ether\nA: bInterfaceNumber=01\nA: bInterfaceClass=02\n'
            f'L: driver=../../../../../../bus/usb/drivers/cdc_ether\n',
            f'P: {usb}/1-{n}:1.1/net/{self.netif}\nE: SUBSYSTEM=net\n'
            f'E: INTERFACE={self.netif}\nE: ID_MM_CANDIDATE=1\nE: ID_MM_DEVICE_PROCESS=1\n'
            f'E: ID_VENDOR_ID=1e0e\nE: ID_MODEL_ID=900{n}\n'
            f'A: ifindex={100 + n}\nA: type=1\nA: address=02:00:00:00:00:0{n}\n',
        ]


class Sandbox:
    def __init__(self, args):
        self.args = args
        self.dir = tempfile.mkdtemp(prefix='connectmgr-mm-sandbox-')
        os.chmod(self.dir, 0o755)
        self.processes = {}
        self.address = args.bus
        self.bus = None
        self.testbed = None
        self.cards = {}
        self.plugs = 0
        self.handlers = {}
        self.loop = GLib.MainLoop()
        self.pending = []
        self.busy = False
        self.stdin_buffer = b''
        self.exit_code = 0

    # --- processes ------------------------------------------------------------------------

    def spawn(self, name, argv, env=None, stdout=None):
        log = open(os.path.join(self.dir, f'{name}.log'), 'ab')
        process = subprocess.Popen(argv, env=env, stdin=subprocess.DEVNULL,
                                   stdout=stdout or log, stderr=log,
                                   preexec_fn=die_with_parent)
        log.close()
        self.processes[name] = process
        return process

    def end(self, name):
        process = self.processes.pop(name, None)
        if process is None:
            return
        if process.poll() is None:
            process.send_signal(signal.SIGTERM)
            try:
                process.wait(5)
            except subprocess.TimeoutExpired:
                process.kill()
                process.wait()
        if process.stdout:
            process.stdout.close()

    def environment(self):
        env = dict(os.environ)
        env['DBUS_SYSTEM_BUS_ADDRESS'] = self.address
        for name in ('LD_PRELOAD', 'UMOCKDEV_DIR', 'DBUS_SESSION_BUS_ADDRESS'):
            env.pop(name, None)
        return env

    # --- start ----------------------------------------------------------------------------

    def start(self):
        if not self.address:
            self.start_bus()
        self.bus = Gio.DBusConnection.new_for_address_sync(
            self.address, Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT
            | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION, None, None)
        self.seen = []
        self.bus.signal_subscribe(MM_BUS_NAME, None, None, None, None,
                                  Gio.DBusSignalFlags.NONE, self.signal, None)
        # On a bus given to it, another sandbox may have started polkitd already.
        if not self.owner(POLKIT_BUS_NAME):
            self.spawn('polkitd', ['/usr/lib/polkit-1/polkitd', '--no-debug'],
                       env=self.environment())
            self.wait_for_name(POLKIT_BUS_NAME, True, 'polkitd')
        self.testbed = UMockdev.Testbed.new()
        self.plugin_dir = os.path.join(self.dir, 'plugins')
        os.mkdir(self.plugin_dir)
        os.symlink(os.path.join(PLUGIN_DIR, 'libmm-plugin-generic.so'),
                   os.path.join(self.plugin_dir, 'libmm-plugin-generic.so'))
        self.start_mm()

    def start_bus(self):
        config = os.path.join(self.dir, 'bus.conf')
        with open(config, 'w', encoding='ascii') as file:
            file.write(BUS_CONFIG.format(dir=self.dir))
        daemon = self.spawn('dbus-daemon', ['dbus-daemon', f'--config-file={config}', '--nofork',
                                            '--print-address'], stdout=subprocess.PIPE)
        line = daemon.stdout.readline().decode('ascii', 'replace').strip()
        if not line:
            raise RuntimeError('dbus-daemon printed no address')
        self.address = line

    def start_mm(self):
        env = self.environment()
        env['LD_PRELOAD'] = 'libumockdev-preload.so.0'
        env['UMOCKDEV_DIR'] = self.testbed.get_root_dir()
        argv = ['/usr/sbin/ModemManager', f'--test-plugin-dir={self.plugin_dir}',
                '--test-no-suspend-resume', '--filter-policy=STRICT',
                '--log-level=DEBUG', '--log-timestamps']
        if self.args.log:
            argv.append(f'--log-file={self.args.log}')
        self.spawn('ModemManager', argv, env=env)
        self.wait_for_name(MM_BUS_NAME, True, 'ModemManager')

    def owner(self, name):
        try:
            self.bus.call_sync('org.freedesktop.DBus', '/org/freedesktop/DBus',
                               'org.freedesktop.DBus', 'GetNameOwner',
                               GLib.Variant('(s)', (name,)), None,
                               Gio.DBusCallFlags.NONE, 2000, None)
            return True
        except GLib.Error:
            return False

    def wait_for_name(self, name, owned, process):
        context = GLib.MainContext.default()
        deadline = GLib.get_monotonic_time() + START_TIMEOUT_S * 1000000
        while self.owner(name) != owned:
            running = self.processes.get(process)
            if owned and (running is None or running.poll() is not None):
                raise RuntimeError(f'{process} ended before it owned {name} (see '
                                   f'{self.dir}/{process}.log)')
            if GLib.get_monotonic_time() > deadline:
                raise RuntimeError(f'{name} did not {"join" if owned else "leave"} the bus')
            context.iteration(False)
            GLib.usleep(20000)

    def stop(self):
        for card in self.cards.values():
            if card.responder:
                card.responder.close()
        for name in ('ModemManager', 'polkitd'):
            self.end(name)
        for name in list(self.processes):
            self.end(name)
        self.testbed = None
        shutil.rmtree(self.dir, ignore_errors=True)

    # --- cards ----------------------------------------------------------------------------

    def card(self, text):
        try:
            number = int(text)
        except ValueError:
            raise CommandError(f'no card number: {text!r}')
        if not 1 <= number <= 8:
            raise CommandError(f'card numbers go from 1 to 8: {number}')
        if number not in self.cards:
            self.cards[number] = Card(self, number)
        return self.cards[number]

    def add_records(self, records):
        paths = []
        for record in records:
            if not self.testbed.add_from_string(record + '\n'):
                raise CommandError('umockdev refused a device')
            paths.append('/sys' + record.split('\n', 1)[0][3:])
        for path in paths:
            self.testbed.uevent(path, 'add')
        return paths

    def plug(self, card, options):
        if card.plugged:
            raise CommandError(f'card {card.number} is plugged already')
        card.sim, card.net, card.reg, card.dial = 'ready', False, 'home', 'error'
        card.families = list(PDP_TYPES)
        for option in options:
            key, _, value = option.partition('=')
            if key == 'sim':
                self.set_sim(card, value)
            elif key == 'net':
                card.net = value == '1'
            elif key == 'families':
                self.set_families(card, value)
            elif key == 'reg':
                self.set_reg(card, value)
            else:
                raise CommandError(f'unknown option {option!r}')
        card.cfun = 4
        card.reg_mode = {}
        self.plugs += 1
        card.tty_index = self.plugs - 1
        for record in card.records():
            if not self.testbed.add_from_string(record + '\n'):
                raise CommandError('umockdev refused a device')
        node = f'/dev/{card.tty}'
        handler = PassThrough()
        self.handlers[card.number] = handler
        if not self.testbed.attach_ioctl(node, handler):
            raise CommandError(f'cannot attach to {node}')
        fd = self.testbed.get_dev_fd(node)
        if fd < 0:
            raise CommandError(f'no pty for {node}')
        card.responder = Responder(card, fd, self.open_slave(node))
        records = card.records() + (card.net_records() if card.net else [])
        if card.net:
            for record in card.net_records():
                self.testbed.add_from_string(record + '\n')
        for record in records:
            self.testbed.uevent('/sys' + record.split('\n', 1)[0][3:], 'add')
        card.plugged = True

    def open_slave(self, node):
        '''The tty's end held open by the sandbox too: without it the pty's master reports a
        hang-up whenever the daemon closes the port, and its watch would spin.'''
        target = os.readlink(self.testbed.get_root_dir() + node)
        slave = os.open(target, os.O_RDWR | os.O_NOCTTY | os.O_NONBLOCK)
        tty.setraw(slave)
        return slave

    def unplug(self, card):
        if not card.plugged:
            raise CommandError(f'card {card.number} is not plugged')
        records = card.records() + (card.net_records() if card.net else [])
        for record in reversed(records):
            self.testbed.uevent('/sys' + record.split('\n', 1)[0][3:], 'remove')
        if card.responder:
            card.responder.close()
            card.responder = None
        self.testbed.detach_ioctl(f'/dev/{card.tty}')
        self.handlers.pop(card.number, None)
        self.remove_device(card.usb_path)
        card.plugged = False

    def remove_device(self, syspath):
        '''umockdev leaves the /sys/bus links of a removed device behind; a re-plug needs them gone.'''
        self.testbed.remove_device(syspath)
        root = self.testbed.get_root_dir()
        for pattern in ('sys/bus/*/devices/*', 'sys/class/*/*', 'sys/dev/char/*'):
            for link in glob.glob(os.path.join(root, pattern)):
                if os.path.islink(link) and not os.path.exists(link):
                    os.unlink(link)

    def set_net(self, card, value):
        if value not in ('add', 'remove'):
            raise CommandError('net takes add or remove')
        if (value == 'add') == card.net:
            raise CommandError(f'card {card.number} has {"a" if card.net else "no"} net port')
        card.net = value == 'add'
        if not card.plugged:
            return
        records = card.net_records()
        if card.net:
            self.add_records(records)
        else:
            for record in reversed(records):
                path = '/sys' + record.split('\n', 1)[0][3:]
                self.testbed.uevent(path, 'remove')
            self.remove_device('/sys' + records[0].split('\n', 1)[0][3:])

    def set_sim(self, card, value):
        if value not in ('ready', 'locked', 'missing'):
            raise CommandError('sim takes ready, locked or missing')
        card.sim = value
        card.pin_enabled = value == 'locked' or card.pin_enabled

    def set_families(self, card, value):
        families = [family for family in value.split(',') if family]
        if not families or any(family not in PDP_TYPES for family in families):
            raise CommandError('families take ipv4, ipv6, ipv4v6, comma-separated')
        card.families = families

    def set_reg(self, card, value):
        if value not in REGISTRATION:
            raise CommandError('reg takes ' + ', '.join(REGISTRATION))
        card.reg = value
        if card.responder:
            stat = card.registration()
            for kind in ('', 'G'):
                if card.reg_mode.get(kind, 0) > 0:
                    card.responder.unsolicited(f'+C{kind}REG: {stat}')

    # --- ModemManager ---------------------------------------------------------------------

    def signal(self, bus, sender, path, interface, member, parameters, user):
        if len(self.seen) > 10000:
            del self.seen[:5000]
        args = parameters.unpack()
        # When this process saw it, in microseconds of CLOCK_MONOTONIC.
        when = f'@{GLib.get_monotonic_time()}'
        if member == 'InterfacesAdded' and MM_MODEM in args[1]:
            self.seen.append(f'added:{args[0]}' + when)
        elif member == 'InterfacesRemoved' and MM_MODEM in args[1]:
            self.seen.append(f'removed:{args[0]}' + when)
        elif member in ('InterfacesAdded', 'InterfacesRemoved'):
            names = sorted(name.rsplit('.', 1)[-1] for name in args[1])
            sign = '+' if member == 'InterfacesAdded' else '-'
            self.seen.append(f'interfaces{sign}:{args[0]}:' + ','.join(names) + when)
        elif member == 'StateChanged' and interface == MM_MODEM:
            self.seen.append(f'state:{path}:{args[0]}:{args[1]}' + when)
        elif member == 'PropertiesChanged' and args[0] == MM_MODEM:
            self.seen.append(f'props:{path}:' + ','.join(sorted(args[1])) + when)

    def modems(self):
        '''{device sysfs path: (object path, state, sim path)}'''
        try:
            reply = self.bus.call_sync(MM_BUS_NAME, MM_PATH, 'org.freedesktop.DBus.ObjectManager',
                                       'GetManagedObjects', None, None,
                                       Gio.DBusCallFlags.NONE, 5000, None)
        except GLib.Error:
            return {}
        result = {}
        for path, interfaces in reply.unpack()[0].items():
            modem = interfaces.get(MM_MODEM)
            if modem:
                result[modem.get('Device', '')] = (path, modem.get('State', 0),
                                                   modem.get('Sim', '/'))
        return result

    def modem_of(self, card):
        return self.modems().get(card.usb_path)

    def call_modem(self, card, interface, method, args, reply):
        modem = self.modem_of(card)
        if not modem:
            raise CommandError(f'ModemManager has no modem for card {card.number}')
        path = modem[2] if interface == MM_SIM else modem[0]
        if interface == MM_SIM and path == '/':
            raise CommandError(f'the modem of card {card.number} has no SIM object')

        def done(bus, result):
            try:
                bus.call_finish(result)
                reply('ok')
            except GLib.Error as error:
                reply('error ' + error.message.replace('\n', ' '))

        self.bus.call(MM_BUS_NAME, path, interface, method, args, None,
                      Gio.DBusCallFlags.NONE, 60000, None, done)

    def wait_state(self, card, state, seconds, reply):
        if state != 'gone' and state not in STATES:
            raise CommandError(f'no state {state!r}')
        deadline = GLib.get_monotonic_time() + int(seconds * 1000000)

        def check():
            modem = self.modem_of(card)
            now = STATE_NAMES.get(modem[1], str(modem[1])) if modem else 'gone'
            if now == state:
                reply(f'ok {modem[0] if modem else "none"} {now}')
                return False
            if GLib.get_monotonic_time() > deadline:
                reply(f'error card {card.number} is {now}, not {state}, after {seconds} s')
                return False
            return True

        if check():
            GLib.timeout_add(50, check)

    # --- commands -------------------------------------------------------------------------

    def command(self, line, reply):
        words = line.split()
        if not words:
            raise CommandError('empty command')
        verb, rest = words[0], words[1:]
        if verb == 'quit':
            # First: with nobody left to read the answer, writing it fails.
            self.loop.quit()
            reply('ok')
        elif verb == 'plug' and rest:
            self.plug(self.card(rest[0]), rest[1:])
            reply('ok')
        elif verb == 'unplug' and len(rest) == 1:
            self.unplug(self.card(rest[0]))
            reply('ok')
        elif verb == 'net' and len(rest) == 2:
            self.set_net(self.card(rest[0]), rest[1])
            reply('ok')
        elif verb == 'sim' and len(rest) == 2:
            self.set_sim(self.card(rest[0]), rest[1])
            reply('ok')
        elif verb == 'families' and len(rest) == 2:
            self.set_families(self.card(rest[0]), rest[1])
            reply('ok')
        elif verb == 'dial' and len(rest) == 2 and rest[1] in ('error', 'hold'):
            self.card(rest[0]).dial = rest[1]
            reply('ok')
        elif verb == 'reg' and len(rest) == 2:
            self.set_reg(self.card(rest[0]), rest[1])
            reply('ok')
        elif verb == 'wait' and len(rest) in (2, 3):
            seconds = float(rest[2]) if len(rest) == 3 else 30.0
            self.wait_state(self.card(rest[0]), rest[1], seconds, reply)
        elif verb == 'modem' and len(rest) == 1:
            modem = self.modem_of(self.card(rest[0]))
            reply(f'ok {modem[0]} {STATE_NAMES.get(modem[1], modem[1])}' if modem else 'ok none')
        elif verb == 'pin' and len(rest) == 2:
            self.call_modem(self.card(rest[0]), MM_SIM, 'SendPin',
                            GLib.Variant('(s)', (rest[1],)), reply)
        elif verb in ('enable', 'disable') and len(rest) == 1:
            self.call_modem(self.card(rest[0]), MM_MODEM, 'Enable',
                            GLib.Variant('(b)', (verb == 'enable',)), reply)
        elif verb == 'mm' and rest == ['stop']:
            self.end('ModemManager')
            self.wait_for_name(MM_BUS_NAME, False, 'ModemManager')
            reply('ok')
        elif verb == 'mm' and rest == ['start']:
            if 'ModemManager' in self.processes:
                raise CommandError('ModemManager runs already')
            self.start_mm()
            reply('ok')
        elif verb == 'pids':
            reply('ok ' + ' '.join(str(process.pid) for process in self.processes.values()
                                   if process.poll() is None))
        elif verb == 'dirs' and not rest:
            reply(f'ok {self.dir} {self.testbed.get_root_dir()}')
        elif verb == 'seen' and not rest:
            reply('ok ' + ' '.join(self.seen))
            self.seen = []
        elif verb == 'log' and len(rest) == 1:
            reply('ok ' + '|'.join(self.card(rest[0]).log))
        else:
            raise CommandError(f'unknown command {line!r}')

    def run_next(self):
        while self.pending and not self.busy:
            line = self.pending.pop(0)
            self.busy = True
            answered = []

            def reply(text, answered=answered):
                if answered:
                    return
                answered.append(text)
                write(text)
                self.busy = False
                GLib.idle_add(self.run_next_once)

            try:
                self.command(line, reply)
            except CommandError as error:
                reply(f'error {error}')
            except Exception as error:  # noqa: BLE001 - every fault is answered, none ends us
                reply(f'error {type(error).__name__}: {error}'.replace('\n', ' '))

    def run_next_once(self):
        self.run_next()
        return False

    def stdin_readable(self, fd, condition):
        data = os.read(fd, 4096) if condition & GLib.IO_IN else b''
        if not data:
            self.pending.append('quit')
            self.run_next()
            return False
        self.stdin_buffer += data
        while b'\n' in self.stdin_buffer:
            line, self.stdin_buffer = self.stdin_buffer.split(b'\n', 1)
            self.pending.append(line.decode('utf-8', 'replace').strip())
        self.run_next()
        return True

    def run(self):
        GLib.io_add_watch(sys.stdin.fileno(), GLib.IO_IN | GLib.IO_HUP | GLib.IO_ERR,
                          self.stdin_readable)
        for signum in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
            GLib.unix_signal_add(GLib.PRIORITY_HIGH, signum, self.signalled)
        self.loop.run()

    def signalled(self):
        self.loop.quit()
        return False


class CommandError(Exception):
    pass


def write(text):
    sys.stdout.write(text + '\n')
    sys.stdout.flush()


def main():
    # umockdev's uevents are sent from a process that sees the testbed, like the daemon does.
    if 'libumockdev-preload' not in os.environ.get('LD_PRELOAD', ''):
        env = dict(os.environ)
        env['LD_PRELOAD'] = ':'.join(filter(None, ['libumockdev-preload.so.0',
                                                   env.get('LD_PRELOAD')]))
        os.execve(sys.executable, [sys.executable] + sys.argv, env)
    parser = argparse.ArgumentParser(description='ModemManager on emulated data cards')
    parser.add_argument('--bus', help='the address of a bus to use instead of a new one')
    parser.add_argument('--log', help="a file for ModemManager's debug log")
    args = parser.parse_args()
    sandbox = Sandbox(args)
    try:
        sandbox.start()
        write(f'ready {sandbox.address}')
        sandbox.run()
    except (RuntimeError, GLib.Error, OSError) as error:
        write(f'error {error}'.replace('\n', ' '))
        sandbox.exit_code = 1
    finally:
        sandbox.stop()
    return sandbox.exit_code


if __name__ == '__main__':
    sys.exit(main())
