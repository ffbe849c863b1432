# SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
# SPDX-License-Identifier: LGPL-2.1-or-later
'''ModemManager mock template for the tests of the system platform

The manager object at /org/freedesktop/ModemManager1 is an ObjectManager whose modems live at
/org/freedesktop/ModemManager1/Modem/<index>. Unlike dbusmock's AddObject/RemoveObject, the
control methods here emit the object-manager signals the real daemon sends, in its order.

Parameters (JSON):
  "modems": [{"index": 0, "state": 8, "ports": [["wwan0", 2], ["ttyUSB2", 3]],
              "families": 7, "model": "...", "manufacturer": "..."}, ...]
  (each modem may also give "lock": UnlockRequired and "failedReason": StateFailedReason;
  a failed modem's reason is 2, SIM missing, unless given)
  "exportLater": true -- the service comes up with no modems, as the daemon does when it starts;
                    ExportModems then exports those of "modems"
  "deny": true   -- every call to the service is refused with AccessDenied, as the bus does for
                    a caller its policy does not allow

Control methods on org.freedesktop.DBus.Mock of the manager object:
  AddModem(u index, i state, a{sv} ports, u families) -> o   -- ports: {name: type}
  RemoveModem(u index)
  SetModemState(u index, i state, u reason)   -- PropertiesChanged(State), then StateChanged
  SetModemPorts(u index, a{sv} ports)
  EmitStateBurst(u index, u count)            -- count state changes between 7 and 8
  SetModemIpFamilies(u index, u families)
  AddModemInterface(u index, s interface)     -- InterfacesAdded without the Modem interface
  EmitRawStateChanged(u index, i old, i new)  -- a StateChanged that leaves State as it is
  SetModemLock(u index, u lock, u failedReason)
  ExportModems()                              -- the modems held back by "exportLater"
  EnterPin(u index)                           -- PropertiesChanged(UnlockRequired), then 2 -> 1
  ChurnInterfaces(u index)                    -- what follows the PIN: the modem's other
                                                 interfaces removed, then added with more
  and those of a hostile service below: SetManagedObjectsReply, EmitRawSignal, EmitStateFlood,
  EmitStatePaced

A modem exports the interfaces the daemon exports before its PIN: Modem, Firmware and Voice, a
failed modem the Modem interface alone. Each modem also has the methods of the real modem that
change it (Enable, Reset, Connect, ...); they do nothing but show up in the modem object's
GetCalls(), so that a test can tell that a client only read.
'''

import dbus
import dbus.lowlevel
from gi.repository import GLib

from dbusmock import MOCK_IFACE, mockobject

BUS_NAME = 'org.freedesktop.ModemManager1'
MAIN_OBJ = '/org/freedesktop/ModemManager1'
MAIN_IFACE = 'org.freedesktop.ModemManager1'
SYSTEM_BUS = True
IS_OBJECT_MANAGER = True

MODEM_IFACE = 'org.freedesktop.ModemManager1.Modem'
SIMPLE_IFACE = 'org.freedesktop.ModemManager1.Modem.Simple'
FIRMWARE_IFACE = 'org.freedesktop.ModemManager1.Modem.Firmware'
VOICE_IFACE = 'org.freedesktop.ModemManager1.Modem.Voice'
MODEM_3GPP_IFACE = 'org.freedesktop.ModemManager1.Modem.Modem3gpp'
# Removed after the PIN, then added again with ProfileManager and Location.
CHURNED_IFACES = [MODEM_3GPP_IFACE, VOICE_IFACE, FIRMWARE_IFACE]
UNLOCKED_IFACES = CHURNED_IFACES + [MODEM_3GPP_IFACE + '.ProfileManager',
                                    'org.freedesktop.ModemManager1.Modem.Location']
OBJECT_MANAGER_IFACE = 'org.freedesktop.DBus.ObjectManager'
DENIED = 'org.freedesktop.DBus.Error.AccessDenied'


def modem_path(index):
    return f'{MAIN_OBJ}/Modem/{int(index)}'


# Methods of the modem interfaces that change the modem.
MODEM_METHODS = [
    ('Enable', 'b', '', ''),
    ('ListBearers', '', 'ao', 'ret = []'),
    ('CreateBearer', 'a{sv}', 'o', 'ret = "/"'),
    ('DeleteBearer', 'o', '', ''),
    ('Reset', '', '', ''),
    ('FactoryReset', 's', '', ''),
    ('SetPowerState', 'u', '', ''),
    ('SetCurrentCapabilities', 'u', '', ''),
    ('SetCurrentModes', '(uu)', '', ''),
    ('SetCurrentBands', 'au', '', ''),
    ('SetPrimarySimSlot', 'u', '', ''),
    ('Command', 'su', 's', 'ret = ""'),
]
SIMPLE_METHODS = [
    ('Connect', 'a{sv}', 'o', 'ret = "/"'),
    ('Disconnect', 'o', '', ''),
    ('GetStatus', '', 'a{sv}', 'ret = {}'),
]


def port_list(ports):
    '''[[name, type], ...] from the parameters, or {name: type} from a control call'''
    if hasattr(ports, 'items'):
        return [(str(name), int(kind)) for name, kind in ports.items()]
    return [(str(name), int(kind)) for name, kind in ports]


def ports_value(ports):
    return dbus.Array([dbus.Struct((name, dbus.UInt32(kind)), signature='su')
                       for name, kind in port_list(ports)], signature='(su)')


def modem_properties(index, state, ports, families, model='Mock Modem', manufacturer='Mock'):
    ports = port_list(ports)
    return {
        'Manufacturer': dbus.String(manufacturer),
        'Model': dbus.String(model),
        'Device': dbus.String(f'/sys/devices/mock/usb{int(index)}'),
        'DeviceIdentifier': dbus.String(f'mock{int(index)}'),
        'Drivers': dbus.Array(['mock'], signature='s'),
        'Plugin': dbus.String('mock'),
        'PrimaryPort': dbus.String(ports[0][0] if ports else ''),
        'Ports': ports_value(ports),
        'State': dbus.Int32(state),
        'StateFailedReason': dbus.UInt32(2 if int(state) == -1 else 0),
        'UnlockRequired': dbus.UInt32(2 if int(state) == 2 else 1),
        'SupportedIpFamilies': dbus.UInt32(families),
        'Sim': dbus.ObjectPath('/'),
        'Bearers': dbus.Array([], signature='o'),
    }


def modem_object(index):
    path = modem_path(index)
    if path not in mockobject.objects:
        raise dbus.exceptions.DBusException(f'no modem {path}',
                                            name='org.freedesktop.DBus.Mock.NameError')
    return mockobject.objects[path]


def emit_added(mock, path, interfaces):
    mock.EmitSignal(OBJECT_MANAGER_IFACE, 'InterfacesAdded', 'oa{sa{sv}}',
                    [dbus.ObjectPath(path),
                     dbus.Dictionary(interfaces, signature='sa{sv}')])


def add_modem(mock, index, state, ports, families, model='Mock Modem', manufacturer='Mock'):
    path = modem_path(index)
    props = modem_properties(index, state, ports, families, model, manufacturer)
    mock.AddObject(path, MODEM_IFACE, props, MODEM_METHODS)
    modem = mockobject.objects[path]
    # Callable, so that a client's Connect shows in GetCalls, but not exported: the daemon
    # exports Simple only later.
    modem.AddMethods(SIMPLE_IFACE, SIMPLE_METHODS)
    interfaces = {MODEM_IFACE: props}
    if int(state) != -1:
        for interface in (FIRMWARE_IFACE, VOICE_IFACE):
            modem.props[interface] = {}
            interfaces[interface] = dbus.Dictionary({}, signature='sv')
    emit_added(mock, path, interfaces)
    return path


def add_modem_of(mock, modem):
    add_modem(mock, modem.get('index', 0), modem.get('state', 8),
              modem.get('ports', [['ttyUSB0', 3]]), modem.get('families', 1),
              modem.get('model', 'Mock Modem'), modem.get('manufacturer', 'Mock'))
    if 'lock' in modem or 'failedReason' in modem:
        props = mockobject.objects[modem_path(modem.get('index', 0))].props[MODEM_IFACE]
        props['UnlockRequired'] = dbus.UInt32(modem.get('lock', props['UnlockRequired']))
        props['StateFailedReason'] = dbus.UInt32(modem.get('failedReason',
                                                           props['StateFailedReason']))


def load(mock, parameters):
    mock.deny = bool(parameters.get('deny', False))
    mock.AddProperties(MAIN_IFACE, {'Version': dbus.String('1.20.0-mock')})
    mock.AddMethods(MAIN_IFACE, [('ScanDevices', '', '', '')])
    # The object manager answers from the objects under the manager's path, like the daemon;
    # refused as a whole when the caller is not allowed.
    mock.AddMethod(OBJECT_MANAGER_IFACE, 'GetManagedObjects', '', 'a{oa{sa{sv}}}',
                   'import dbus\n'
                   'if self.deny:\n'
                   '    raise dbus.exceptions.DBusException("Rejected send message",'
                   ' name="' + DENIED + '")\n'
                   'ret = {dbus.ObjectPath(k): objects[k].props for k in objects.keys()'
                   ' if k.startswith("' + MAIN_OBJ + '/")}')
    mock.held_back = list(parameters.get('modems', []))
    if not parameters.get('exportLater', False):
        ExportModems(mock)


@dbus.service.method(MOCK_IFACE, in_signature='', out_signature='')
def ExportModems(self):
    held_back, self.held_back = self.held_back, []
    for modem in held_back:
        add_modem_of(self, modem)


@dbus.service.method(MOCK_IFACE, in_signature='uia{sv}u', out_signature='o')
def AddModem(self, index, state, ports, families):
    return dbus.ObjectPath(add_modem(self, index, state, ports, families))


@dbus.service.method(MOCK_IFACE, in_signature='u', out_signature='')
def RemoveModem(self, index):
    modem = modem_object(index)
    interfaces = dbus.Array(list(modem.props.keys()), signature='s')
    path = modem_path(index)
    self.RemoveObject(path)
    self.EmitSignal(OBJECT_MANAGER_IFACE, 'InterfacesRemoved', 'oas',
                    [dbus.ObjectPath(path), interfaces])


@dbus.service.method(MOCK_IFACE, in_signature='uiu', out_signature='')
def SetModemState(self, index, state, reason):
    modem = modem_object(index)
    old = modem.props[MODEM_IFACE]['State']
    modem.props[MODEM_IFACE]['State'] = dbus.Int32(state)
    # In the daemon's order: the property change first, then the signal.
    modem.EmitSignal(dbus.PROPERTIES_IFACE, 'PropertiesChanged', 'sa{sv}as',
                     [MODEM_IFACE, dbus.Dictionary({'State': dbus.Int32(state)}, signature='sv'),
                      dbus.Array([], signature='s')])
    modem.EmitSignal(MODEM_IFACE, 'StateChanged', 'iiu',
                     [dbus.Int32(old), dbus.Int32(state), dbus.UInt32(reason)])


@dbus.service.method(MOCK_IFACE, in_signature='uu', out_signature='')
def EmitStateBurst(self, index, count):
    for step in range(int(count)):
        SetModemState(self, index, 7 if step % 2 == 0 else 8, 0)


@dbus.service.method(MOCK_IFACE, in_signature='uii', out_signature='')
def EmitRawStateChanged(self, index, old, new):
    modem = modem_object(index)
    modem.EmitSignal(MODEM_IFACE, 'StateChanged', 'iiu',
                     [dbus.Int32(old), dbus.Int32(new), dbus.UInt32(0)])


@dbus.service.method(MOCK_IFACE, in_signature='ua{sv}', out_signature='')
def SetModemPorts(self, index, ports):
    modem_object(index).UpdateProperties(MODEM_IFACE, {'Ports': ports_value(ports)})


@dbus.service.method(MOCK_IFACE, in_signature='uu', out_signature='')
def SetModemIpFamilies(self, index, families):
    modem_object(index).UpdateProperties(MODEM_IFACE,
                                         {'SupportedIpFamilies': dbus.UInt32(families)})


@dbus.service.method(MOCK_IFACE, in_signature='us', out_signature='')
def AddModemInterface(self, index, interface):
    modem = modem_object(index)
    modem.props.setdefault(interface, {})
    emit_added(self, modem_path(index), {interface: dbus.Dictionary({}, signature='sv')})


# ---- A hostile service: replies of other types, too large, late or never; malformed signals,
# floods. Messages are built by hand (dbus.lowlevel), so that any signature can be sent.

def send_signal(mock, path, interface, member, signature, args):
    message = dbus.lowlevel.SignalMessage(path, interface, member)
    if signature:
        message.append(*args, signature=signature)
    mock.connection.send_message(message)


def state_pair(mock, path, old, new):
    '''PropertiesChanged(State) and StateChanged, in the daemon's order'''
    send_signal(mock, path, dbus.PROPERTIES_IFACE, 'PropertiesChanged', 'sa{sv}as',
                [MODEM_IFACE, {'State': dbus.Int32(new)}, []])
    send_signal(mock, path, MODEM_IFACE, 'StateChanged', 'iiu', [old, new, 0])


def modem_entries(count, extra=None):
    entries = {}
    for index in range(count):
        props = modem_properties(index, 8, [('ttyUSB0', 3)], 7)
        if extra:
            props.update(extra)
        entries[dbus.ObjectPath(modem_path(index))] = {MODEM_IFACE: props}
    return entries


def long_ports(count, name_length):
    return dbus.Array([dbus.Struct(('p' * name_length + str(i), dbus.UInt32(2 if i == 0 else 3)),
                                   signature='su') for i in range(count)], signature='(su)')


def wrong_types():
    '''modem 0 with every property of another type, modem 1 as the API gives it'''
    bad = modem_properties(0, 8, [('wwan0', 2)], 7)
    bad.update({'State': dbus.String('registered'), 'Ports': dbus.Array(['wwan0'], signature='s'),
                'SupportedIpFamilies': dbus.Int32(7), 'Model': dbus.UInt32(5),
                'UnlockRequired': dbus.String('sim-pin')})
    good = modem_properties(1, 8, [('wwan1', 2)], 4)
    return {dbus.ObjectPath(modem_path(0)): {MODEM_IFACE: bad},
            dbus.ObjectPath(modem_path(1)): {MODEM_IFACE: good}}


def many_objects(count):
    '''count objects that are no modem, then one modem'''
    entries = {dbus.ObjectPath(f'{MAIN_OBJ}/Sim/{i}'): {'org.freedesktop.ModemManager1.Sim': {}}
               for i in range(count)}
    entries.update(modem_entries(1))
    return entries


# "kind" of SetManagedObjectsReply -> (signature, arguments) of the reply
def crafted_reply(kind, count):
    if kind == 'ao':
        return 'ao', [[dbus.ObjectPath(modem_path(0))]]
    if kind == 'a(ii)':
        return 'a(ii)', [[(1, 2), (3, 4)]]
    if kind == 'a{sv}':
        return 'a{sv}', [{'State': dbus.Int32(8)}]
    if kind == 's':
        return 's', ['modems']
    if kind == 'none':
        return '', []
    if kind == 'a{oa{sa{sv}}}s':
        return 'a{oa{sa{sv}}}s', [modem_entries(1), 'more']
    if kind == 'a{oa{sa{ss}}}':
        return 'a{oa{sa{ss}}}', [{dbus.ObjectPath(modem_path(0)): {MODEM_IFACE: {'State': '8'}}}]
    if kind == 'wrong-properties':
        return 'a{oa{sa{sv}}}', [wrong_types()]
    if kind == 'modems':
        return 'a{oa{sa{sv}}}', [modem_entries(count)]
    if kind == 'objects':
        return 'a{oa{sa{sv}}}', [many_objects(count)]
    if kind == 'long-texts':
        extra = {'Model': dbus.String('m' * count), 'Manufacturer': dbus.String('x' * count),
                 'Ports': long_ports(10000, 300)}
        return 'a{oa{sa{sv}}}', [modem_entries(1, extra)]
    if kind == 'many-properties':
        props = modem_properties(0, 8, [('wwan0', 2)], 7)
        for i in range(count):
            props[f'Extra{i}'] = dbus.UInt32(i)
        return 'a{oa{sa{sv}}}', [{dbus.ObjectPath(modem_path(0)): {MODEM_IFACE: props}}]
    raise dbus.exceptions.DBusException(f'unknown reply kind {kind}',
                                        name='org.freedesktop.DBus.Mock.NameError')


def managed_objects():
    return {dbus.ObjectPath(k): v.props for k, v in mockobject.objects.items()
            if k.startswith(MAIN_OBJ + '/')}


def send_reply(connection, call, signature, args):
    reply = dbus.lowlevel.MethodReturnMessage(call)
    if signature:
        reply.append(*args, signature=signature)
    connection.send_message(reply)


def reply_filter(mock):
    def on_message(connection, message):
        if (message.get_type() != dbus.lowlevel.MESSAGE_TYPE_METHOD_CALL
                or message.get_member() != 'GetManagedObjects' or message.get_path() != MAIN_OBJ
                or mock.hostile_reply[0] == 'normal'):
            return dbus.lowlevel.HANDLER_RESULT_NOT_YET_HANDLED
        kind, count = mock.hostile_reply
        if kind == 'never':
            pass
        elif kind == 'leave':
            connection.release_name(BUS_NAME)
        elif kind == 'slow':
            def late():
                send_reply(connection, message, 'a{oa{sa{sv}}}', [managed_objects()])
                return False
            GLib.timeout_add(count, late)
        else:
            send_reply(connection, message, *crafted_reply(kind, count))
        return dbus.lowlevel.HANDLER_RESULT_HANDLED
    return on_message


@dbus.service.method(MOCK_IFACE, in_signature='su', out_signature='')
def SetManagedObjectsReply(self, kind, count):
    '''kind: normal, never, leave (the name is given up, no answer), slow (count ms late), or a
    reply of another form: ao, a(ii), a{sv}, s, none, a{oa{sa{sv}}}s, a{oa{sa{ss}}},
    wrong-properties, modems (count of them), objects (count that are no modem, then one),
    long-texts (model and manufacturer of count characters, 10,000 ports of
    300-character names), many-properties (count more)'''
    if kind not in ('normal', 'never', 'leave', 'slow'):
        crafted_reply(kind, 1)
    if not getattr(self, 'hostile_filter', False):
        self.connection.add_message_filter(reply_filter(self))
        self.hostile_filter = True
    self.hostile_reply = (str(kind), int(count))


# "kind" of EmitRawSignal -> (path, interface, member, signature, arguments)
def crafted_signal(kind, index, count):
    path = modem_path(index)
    props = dbus.PROPERTIES_IFACE
    table = {
        'StateChanged ss': (path, MODEM_IFACE, 'StateChanged', 'ss', ['3', '8']),
        'StateChanged i': (path, MODEM_IFACE, 'StateChanged', 'i', [8]),
        'StateChanged none': (path, MODEM_IFACE, 'StateChanged', '', []),
        'PropertiesChanged sa{ss}as': (path, props, 'PropertiesChanged', 'sa{ss}as',
                                       [MODEM_IFACE, {'State': '8'}, []]),
        'PropertiesChanged State s': (path, props, 'PropertiesChanged', 'sa{sv}as',
                                      [MODEM_IFACE, {'State': dbus.String('8')}, []]),
        'PropertiesChanged Ports as': (path, props, 'PropertiesChanged', 'sa{sv}as',
                                       [MODEM_IFACE, {'Ports': dbus.Array(['x'], signature='s')},
                                        []]),
        'PropertiesChanged many ports': (path, props, 'PropertiesChanged', 'sa{sv}as',
                                         [MODEM_IFACE, {'Ports': long_ports(count, 8)}, []]),
        'InterfacesAdded oa{sv}': (MAIN_OBJ, OBJECT_MANAGER_IFACE, 'InterfacesAdded', 'oa{sv}',
                                   [dbus.ObjectPath(path), {'State': dbus.Int32(8)}]),
        'InterfacesAdded modem, State s': (
            MAIN_OBJ, OBJECT_MANAGER_IFACE, 'InterfacesAdded', 'oa{sa{sv}}',
            [dbus.ObjectPath(path), {MODEM_IFACE: {'State': dbus.String('8'),
                                                   'SupportedIpFamilies': dbus.UInt32(2)}}]),
        'InterfacesRemoved os': (MAIN_OBJ, OBJECT_MANAGER_IFACE, 'InterfacesRemoved', 'os',
                                 [dbus.ObjectPath(path), MODEM_IFACE]),
    }
    if kind not in table:
        raise dbus.exceptions.DBusException(f'unknown signal kind {kind}',
                                            name='org.freedesktop.DBus.Mock.NameError')
    return table[kind]


@dbus.service.method(MOCK_IFACE, in_signature='suu', out_signature='')
def EmitRawSignal(self, kind, index, count):
    '''A signal of another form than the API's, or a valid one the back end must bound'''
    send_signal(self, *crafted_signal(kind, index, count))


@dbus.service.method(MOCK_IFACE, in_signature='uuiii', out_signature='')
def EmitStateFlood(self, index, count, low, high, final):
    '''count state changes of a modem between low and high, as the daemon sends each change
    (PropertiesChanged(State), then StateChanged), then one to final; sent as fast as the
    bus takes them'''
    modem = modem_object(index)
    path = modem_path(index)
    old = int(modem.props[MODEM_IFACE]['State'])
    for step in range(int(count)):
        new = low if step % 2 == 0 else high
        state_pair(self, path, old, new)
        old = new
    state_pair(self, path, old, int(final))
    modem.props[MODEM_IFACE]['State'] = dbus.Int32(final)
    self.connection.flush()


@dbus.service.method(MOCK_IFACE, in_signature='uuu', out_signature='',
                     async_callbacks=('done', 'failed'))
def EmitStatePaced(self, index, count, interval, done=None, failed=None):
    '''count state changes between 7 and 8, one every interval ms; answers after the last'''
    modem = modem_object(index)
    path = modem_path(index)
    left = [int(count)]

    def step():
        old = int(modem.props[MODEM_IFACE]['State'])
        new = 7 if old == 8 else 8
        modem.props[MODEM_IFACE]['State'] = dbus.Int32(new)
        state_pair(self, path, old, new)
        left[0] -= 1
        if left[0] > 0:
            return True
        done()
        return False
    GLib.timeout_add(int(interval), step)


@dbus.service.method(MOCK_IFACE, in_signature='uuu', out_signature='')
def SetModemLock(self, index, lock, failed_reason):
    '''UnlockRequired and StateFailedReason, as the daemon changes them'''
    modem_object(index).UpdateProperties(MODEM_IFACE, {'UnlockRequired': dbus.UInt32(lock),
                                                       'StateFailedReason':
                                                           dbus.UInt32(failed_reason)})


@dbus.service.method(MOCK_IFACE, in_signature='ui', out_signature='')
def EmitStateProperty(self, index, state):
    '''PropertiesChanged(State) alone'''
    modem_object(index).UpdateProperties(MODEM_IFACE, {'State': dbus.Int32(state)})


@dbus.service.method(MOCK_IFACE, in_signature='u', out_signature='')
def EnterPin(self, index):
    '''The PIN taken: UnlockRequired first, then the state leaves locked for initializing'''
    modem = modem_object(index)
    modem.UpdateProperties(MODEM_IFACE, {'UnlockRequired': dbus.UInt32(1)})
    SetModemState(self, index, 1, 0)


@dbus.service.method(MOCK_IFACE, in_signature='u', out_signature='')
def ChurnInterfaces(self, index):
    '''The modem's other interfaces removed and added again, more of them, as after the PIN'''
    modem = modem_object(index)
    path = modem_path(index)
    removed = [interface for interface in CHURNED_IFACES if interface in modem.props]
    for interface in removed:
        del modem.props[interface]
    if removed:
        self.EmitSignal(OBJECT_MANAGER_IFACE, 'InterfacesRemoved', 'oas',
                        [dbus.ObjectPath(path), dbus.Array(removed, signature='s')])
    added = {}
    for interface in UNLOCKED_IFACES:
        modem.props[interface] = {}
        added[interface] = dbus.Dictionary({}, signature='sv')
    emit_added(self, path, added)
