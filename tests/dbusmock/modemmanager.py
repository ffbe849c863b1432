# SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
# SPDX-License-Identifier: LGPL-2.1-or-later
'''ModemManager mock template for the tests of the system platform

The manager object at /org/freedesktop/ModemManager1 is an ObjectManager whose modems live at
/org/freedesktop/ModemManager1/Modem/<index>. Unlike dbusmock's AddObject/RemoveObject, the
control methods here emit the object-manager signals the real daemon sends, in its order.

Parameters (JSON):
  "modems": [{"index": 0, "state": 8, "ports": [["wwan0", 2], ["ttyUSB2", 3]],
              "families": 7, "model": "...", "manufacturer": "..."}, ...]
  "deny": true   -- every call to the service is refused with AccessDenied, as the bus does for
                    a caller its policy does not allow

Control methods on org.freedesktop.DBus.Mock of the manager object:
  AddModem(u index, i state, a{sv} ports, u families) -> o   -- ports: {name: type}
  RemoveModem(u index)
  SetModemState(u index, i state, u reason)   -- StateChanged first, then PropertiesChanged
  SetModemPorts(u index, a{sv} ports)
  EmitStateBurst(u index, u count)            -- count state changes between 7 and 8
  SetModemIpFamilies(u index, u families)
  AddModemInterface(u index, s interface)     -- InterfacesAdded without the Modem interface
  EmitRawStateChanged(u index, i old, i new)  -- a StateChanged that leaves State as it is

Each modem also has the methods of the real modem that change it (Enable, Reset, Connect, ...);
they do nothing but show up in the modem object's GetCalls(), so that a test can tell that a
client only read.
'''

import dbus

from dbusmock import MOCK_IFACE, mockobject

BUS_NAME = 'org.freedesktop.ModemManager1'
MAIN_OBJ = '/org/freedesktop/ModemManager1'
MAIN_IFACE = 'org.freedesktop.ModemManager1'
SYSTEM_BUS = True
IS_OBJECT_MANAGER = True

MODEM_IFACE = 'org.freedesktop.ModemManager1.Modem'
SIMPLE_IFACE = 'org.freedesktop.ModemManager1.Modem.Simple'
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
        'StateFailedReason': dbus.UInt32(0),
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
    modem.props.setdefault(SIMPLE_IFACE, {})
    modem.AddMethods(SIMPLE_IFACE, SIMPLE_METHODS)
    emit_added(mock, path, {MODEM_IFACE: props, SIMPLE_IFACE: dbus.Dictionary({}, signature='sv')})
    return path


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
    for modem in parameters.get('modems', []):
        add_modem(mock, modem.get('index', 0), modem.get('state', 8),
                  modem.get('ports', [['ttyUSB0', 3]]), modem.get('families', 1),
                  modem.get('model', 'Mock Modem'), modem.get('manufacturer', 'Mock'))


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
    # The daemon emits the signal at once and the property change from an idle handler.
    modem.EmitSignal(MODEM_IFACE, 'StateChanged', 'iiu',
                     [dbus.Int32(old), dbus.Int32(state), dbus.UInt32(reason)])
    modem.EmitSignal(dbus.PROPERTIES_IFACE, 'PropertiesChanged', 'sa{sv}as',
                     [MODEM_IFACE, dbus.Dictionary({'State': dbus.Int32(state)}, signature='sv'),
                      dbus.Array([], signature='s')])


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
