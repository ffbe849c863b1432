# SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
# SPDX-License-Identifier: LGPL-2.1-or-later
'''NetworkManager mock template for the tests of the system platform's profile siblings

Replaces dbusmock's own networkmanager template where it differs from the daemon in ways the
siblings depend on: Settings.Connection.Update replaces the whole connection (dbusmock's merges),
updates can be refused the way the daemon refuses an unprivileged caller, active connections
change state with the signals the daemon sends, and the service can be held: it takes calls and
answers none of them until it is released, as a daemon stuck on something else does.

Objects: the manager at /org/freedesktop/NetworkManager (ActiveConnections), the settings at
/org/freedesktop/NetworkManager/Settings (ListConnections, AddConnection, Connections),
connections at .../Settings/<n> (GetSettings, GetSecrets, Update, Delete) and active
connections at .../ActiveConnection/<n> (Type, State, Id, Uuid, Connection).

Parameters (JSON):
  "connections": [{"id": "Internet", "type": "gsm", "autoconnect": true, "priority": 5,
                   "ipv4": "auto", "ipv6": "ignore", "apn": "internet", "password": "x"}, ...]
                 -- keys left out are left out of the settings (autoconnect, priority) or get
                    defaults (type gsm, ipv4 auto, ipv6 ignore); a password is a secret
  "active": [{"connection": 0, "state": 2}, ...]   -- index into "connections"
  "refuse": "org.freedesktop.NetworkManager.Settings.PermissionDenied"   -- every Update fails
  "deny": true   -- ListConnections is refused with AccessDenied, as the bus does for a caller
                    its policy does not allow

Control methods on org.freedesktop.DBus.Mock of the manager object:
  AddProfile(s json) -> o            -- one entry like those of "connections"
  RemoveProfile(o connection)        -- Removed, then ConnectionRemoved, then Connections
  RenameProfile(o connection, s id)  -- like an Update by another client
  Activate(o connection, u state) -> o
  SetActiveState(o active, u state)  -- StateChanged, then PropertiesChanged; 4 also removes it
  RefuseUpdates(s error_name)        -- '' accepts them again
  Hold()                             -- from now on the service's own methods (ListConnections,
                                        AddConnection, GetSettings, GetSecrets, Update, Delete)
                                        answer nothing; the control methods still answer
  Release()                          -- answers the held calls in the order they came, then
                                        answers at once again
  Updates() -> ao                    -- the connections updated so far, in order
  SecretsRead() -> u                 -- how many GetSecrets calls were answered
  SettingsText(o connection, as leave_out) -> s
                                     -- the settings with their D-Bus types, as text, without
                                        the "setting.key" names given

Hostile answers, for the tests of what the siblings make of them (method: ListConnections,
GetSettings, Update, Get, GetAll; path '' for every object):
  Override(s method, s path, s kind, s a, s b)
      kind "reply": answers with signature a and the Python literal b (a list of the
                    arguments when a has more than one)
           "error": answers with the error named a, message b
           "silent": never answers
           "paths": ListConnections answers int(a) made-up paths
           "keys": GetSettings answers a gsm connection with int(a) keys more in "connection"
  ClearOverrides()
  HoldPath(s path)                   -- like Hold, for the calls on that object only
  Calls(s method, s path) -> u       -- how many calls of the method on that object came in
  Flood(o active, u count, u state)  -- count state changes, 50 each millisecond (a stream,
                                        not one lump), alternating 2 and 3 (activated,
                                        deactivating: the page's lock on and off), then the
                                        state given as SetActiveState sets it; answered then
  EmitRaw(o path, s interface, s member, s signature, s literal)
                                     -- one signal of any form
'''

import ast

import json
import uuid

import dbus
from gi.repository import GLib

from dbusmock import MOCK_IFACE, mockobject

BUS_NAME = 'org.freedesktop.NetworkManager'
MAIN_OBJ = '/org/freedesktop/NetworkManager'
MAIN_IFACE = 'org.freedesktop.NetworkManager'
SYSTEM_BUS = True

SETTINGS_OBJ = MAIN_OBJ + '/Settings'
SETTINGS_IFACE = MAIN_IFACE + '.Settings'
CONNECTION_IFACE = SETTINGS_IFACE + '.Connection'
ACTIVE_IFACE = MAIN_IFACE + '.Connection.Active'
ACTIVE_PREFIX = MAIN_OBJ + '/ActiveConnection/'
DOES_NOT_EXIST = SETTINGS_IFACE + '.InvalidConnection'
MISSING_PROPERTY = CONNECTION_IFACE + '.MissingProperty'

ACTIVATED = 2
DEACTIVATED = 4


class Service:  # pylint: disable=too-few-public-methods
    '''What the mocked daemon keeps beside its objects.'''

    def __init__(self):
        self.refuse = ''
        self.held = False
        self.deferred = []   # (run, reply, error) of each call taken while held
        self.updates = []
        self.secrets_read = 0
        self.next_connection = 0
        self.next_active = 0
        self.manager = None
        self.deny = False
        self.settings = None
        self.overrides = {}    # (method, path) -> (kind, a, b); path '' for every object
        self.held_paths = set()
        self.calls = {}        # (method, path) -> count


SERVICE = Service()


def answer(run, reply, error):
    try:
        result = run()
    except Exception as e:  # pylint: disable=broad-except
        error(e)
        return
    reply(*(() if result is None else (result,)))


def override_for(method, path):
    return SERVICE.overrides.get((method, path)) or SERVICE.overrides.get((method, ''))


def send_override(override, conn, call):
    '''Answers a call as the override says, whatever the method's own signature.'''
    kind, first, second = override
    if kind == 'silent':
        return
    if kind == 'error':
        conn.send_message(dbus.lowlevel.ErrorMessage(call, first, second))
        return
    reply = dbus.lowlevel.MethodReturnMessage(call)
    if kind == 'paths':
        reply.append(dbus.Array([dbus.ObjectPath(f'{SETTINGS_OBJ}/made/up/{i}')
                                 for i in range(int(first))], signature='o'), signature='ao')
    elif kind == 'keys':
        connection = {'id': 'Keys', 'type': 'gsm'}
        connection.update({f'key{i}': dbus.String('x') for i in range(int(first))})
        reply.append({'connection': connection}, signature='a{sa{sv}}')
    elif first:
        value = ast.literal_eval(second)
        if len(list(dbus.Signature(first))) > 1:
            reply.append(*value, signature=first)
        else:
            reply.append(value, signature=first)
    conn.send_message(reply)


def held_method(interface, in_sig, out_sig, function, holdable=True):
    '''A method that answers through callbacks, so that a held service can answer it later,
    and that an override can make answer in any form.

    Built by hand like dbusmock's own AddMethod: dbus-python's decorator cannot see the
    arguments of a function that takes them all as *args.
    '''
    def method(self, *args, **callbacks):
        call = callbacks['dbus_message']
        conn = callbacks['dbus_connection']
        name = call.get_member()
        path = call.get_path()
        SERVICE.calls[(name, path)] = SERVICE.calls.get((name, path), 0) + 1

        def respond():
            override = override_for(name, path)
            if override:
                send_override(override, conn, call)
                return
            answer(lambda: function(self, *args), callbacks['reply'], callbacks['error'])
        if holdable and (SERVICE.held or path in SERVICE.held_paths):
            SERVICE.deferred.append(respond)
        else:
            respond()

    dbus_method = dbus.service.method(interface, out_signature=out_sig)(method)
    # pylint: disable=protected-access
    dbus_method._dbus_async_callbacks = ('reply', 'error')
    dbus_method._dbus_message_keyword = 'dbus_message'
    dbus_method._dbus_connection_keyword = 'dbus_connection'
    dbus_method._dbus_in_signature = in_sig
    dbus_method._dbus_args = [f'arg{i}' for i in range(1, len(dbus.Signature(in_sig)) + 1)]
    return dbus_method


def add_service_methods(obj, interface, methods, holdable=True):
    '''methods: (name, in_sig, out_sig, function(obj, *args)); dbusmock looks them up here.'''
    table = obj.methods.setdefault(interface, {})
    for name, in_sig, out_sig, function in methods:
        table[name] = (in_sig, out_sig, function,
                       held_method(interface, in_sig, out_sig, function, holdable))


def add_property_methods(obj):
    '''Get and GetAll as dbusmock answers them, open to overrides; never held.'''
    add_service_methods(obj, dbus.PROPERTIES_IFACE, [
        ('Get', 'ss', 'v', mockobject.DBusMockObject.Get),
        ('GetAll', 's', 'a{sv}', mockobject.DBusMockObject.GetAll),
    ], holdable=False)


def properties_changed(obj, iface, changes):
    obj.EmitSignal(dbus.PROPERTIES_IFACE, 'PropertiesChanged', 'sa{sv}as',
                   [iface, dbus.Dictionary(changes, signature='sv'),
                    dbus.Array([], signature='s')])


def string_map(values):
    return dbus.Dictionary(values, signature='sv')


def profile_settings(entry):
    '''The settings of one "connections" entry, typed as the daemon sends them.'''
    connection = {'id': dbus.String(entry['id']),
                  'uuid': dbus.String(entry.get('uuid', str(uuid.uuid4()))),
                  'type': dbus.String(entry.get('type', 'gsm'))}
    if 'autoconnect' in entry:
        connection['autoconnect'] = dbus.Boolean(entry['autoconnect'])
    if 'priority' in entry:
        connection['autoconnect-priority'] = dbus.Int32(entry['priority'])
    settings = {
        'connection': string_map(connection),
        'ipv4': string_map({'method': dbus.String(entry.get('ipv4', 'auto')),
                            'address-data': dbus.Array([], signature='a{sv}'),
                            'dns': dbus.Array([dbus.UInt32(0x08080808)], signature='u'),
                            'route-metric': dbus.Int64(-1)}),
        'ipv6': string_map({'method': dbus.String(entry.get('ipv6', 'ignore')),
                            'addresses': dbus.Array([], signature='(ayuay)'),
                            'dns-search': dbus.Array([], signature='s')}),
    }
    if settings['connection']['type'] == 'gsm':
        settings['gsm'] = string_map({'apn': dbus.String(entry.get('apn', 'internet')),
                                      'password-flags': dbus.UInt32(0),
                                      'mtu': dbus.UInt32(1500)})
    return dbus.Dictionary(settings, signature='sa{sv}')


def profile_secrets(entry):
    if 'password' not in entry:
        return {}
    return {'gsm': {'password': dbus.String(entry['password'])}}


def connection_object(path):
    if path not in mockobject.objects or not hasattr(mockobject.objects[path], 'settings'):
        raise dbus.exceptions.DBusException(f'no connection {path}', name=DOES_NOT_EXIST)
    return mockobject.objects[path]


def settings_object():
    return SERVICE.settings


def connections():
    return settings_object().props[SETTINGS_IFACE]['Connections']


def set_connections(paths):
    settings = settings_object()
    settings.props[SETTINGS_IFACE]['Connections'] = dbus.Array(paths, signature='o')
    properties_changed(settings, SETTINGS_IFACE,
                       {'Connections': dbus.Array(paths, signature='o')})


def manager():
    return SERVICE.manager


def set_active_connections(paths):
    manager().props[MAIN_IFACE]['ActiveConnections'] = dbus.Array(paths, signature='o')
    properties_changed(manager(), MAIN_IFACE,
                       {'ActiveConnections': dbus.Array(paths, signature='o')})


def connection_get_settings(self):
    return self.settings


def connection_get_secrets(self, setting_name):
    SERVICE.secrets_read += 1
    return {setting_name: self.secrets.get(setting_name, {})}


def connection_update(self, settings):
    '''Replaces the connection's settings; secrets the caller does not send are kept.'''
    if SERVICE.refuse:
        raise dbus.exceptions.DBusException('Insufficient privileges', name=SERVICE.refuse)
    # As NetworkManager 1.42 answers: an id is required, a missing type is kept from before.
    if 'connection' not in settings or 'id' not in settings['connection']:
        raise dbus.exceptions.DBusException('connection.id: property is missing',
                                            name=MISSING_PROPERTY)
    settings = dbus.Dictionary(settings, signature='sa{sv}')
    if 'type' not in settings['connection']:
        settings['connection']['type'] = self.settings['connection']['type']
    self.settings = settings
    SERVICE.updates.append(dbus.ObjectPath(self.__dbus_object_path__))
    self.EmitSignal(CONNECTION_IFACE, 'Updated', '', [])


def connection_delete(self):
    remove_profile(self.__dbus_object_path__)


def add_profile(entry):
    path = f'{SETTINGS_OBJ}/{SERVICE.next_connection}'
    SERVICE.next_connection += 1
    settings = settings_object()
    settings.AddObject(path, CONNECTION_IFACE,
                       {'Unsaved': dbus.Boolean(False), 'Flags': dbus.UInt32(0),
                        'Filename': dbus.String('')}, [])
    obj = mockobject.objects[path]
    obj.settings = profile_settings(entry)
    obj.secrets = profile_secrets(entry)
    add_service_methods(obj, CONNECTION_IFACE, [
        ('GetSettings', '', 'a{sa{sv}}', connection_get_settings),
        ('GetSecrets', 's', 'a{sa{sv}}', connection_get_secrets),
        ('Update', 'a{sa{sv}}', '', connection_update),
        ('Delete', '', '', connection_delete),
    ])
    set_connections(list(connections()) + [dbus.ObjectPath(path)])
    settings.EmitSignal(SETTINGS_IFACE, 'NewConnection', 'o', [dbus.ObjectPath(path)])
    return dbus.ObjectPath(path)


def remove_profile(path):
    obj = connection_object(path)
    for active in list(manager().props[MAIN_IFACE]['ActiveConnections']):
        if mockobject.objects[active].props[ACTIVE_IFACE]['Connection'] == path:
            set_active_state(active, DEACTIVATED)
    obj.EmitSignal(CONNECTION_IFACE, 'Removed', '', [])
    settings = settings_object()
    settings.RemoveObject(path)
    set_connections([p for p in connections() if p != path])
    settings.EmitSignal(SETTINGS_IFACE, 'ConnectionRemoved', 'o', [dbus.ObjectPath(path)])


def activate(connection_path, state):
    conn = connection_object(connection_path).settings['connection']
    path = f'{ACTIVE_PREFIX}{SERVICE.next_active}'
    SERVICE.next_active += 1
    manager().AddObject(path, ACTIVE_IFACE, {
        'Connection': dbus.ObjectPath(connection_path),
        'SpecificObject': dbus.ObjectPath('/'),
        'Id': dbus.String(conn['id']),
        'Uuid': dbus.String(conn['uuid']),
        'Type': dbus.String(conn['type']),
        'Devices': dbus.Array([], signature='o'),
        'State': dbus.UInt32(state),
        'StateFlags': dbus.UInt32(0),
        'Default': dbus.Boolean(False),
        'Default6': dbus.Boolean(False),
        'Vpn': dbus.Boolean(False),
    }, [])
    add_property_methods(mockobject.objects[path])
    set_active_connections(list(manager().props[MAIN_IFACE]['ActiveConnections'])
                           + [dbus.ObjectPath(path)])
    return dbus.ObjectPath(path)


def set_active_state(path, state):
    if path not in mockobject.objects:
        raise dbus.exceptions.DBusException(f'no active connection {path}',
                                            name='org.freedesktop.DBus.Mock.NameError')
    obj = mockobject.objects[path]
    obj.props[ACTIVE_IFACE]['State'] = dbus.UInt32(state)
    obj.EmitSignal(ACTIVE_IFACE, 'StateChanged', 'uu', [dbus.UInt32(state), dbus.UInt32(0)])
    properties_changed(obj, ACTIVE_IFACE, {'State': dbus.UInt32(state)})
    if state == DEACTIVATED:
        set_active_connections([p for p in manager().props[MAIN_IFACE]['ActiveConnections']
                                if p != path])
        manager().RemoveObject(path)


def load(mock, parameters):
    global SERVICE  # pylint: disable=global-statement
    SERVICE = Service()
    SERVICE.refuse = parameters.get('refuse', '')
    SERVICE.deny = bool(parameters.get('deny', False))
    SERVICE.manager = mock
    add_property_methods(mock)
    mock.AddProperties(MAIN_IFACE, {
        'Version': dbus.String('1.42.4-mock'),
        'State': dbus.UInt32(70),
        'Startup': dbus.Boolean(False),
        'NetworkingEnabled': dbus.Boolean(True),
        'WwanEnabled': dbus.Boolean(True),
        'ActiveConnections': dbus.Array([], signature='o'),
        'Devices': dbus.Array([], signature='o'),
    })
    mock.AddObject(SETTINGS_OBJ, SETTINGS_IFACE, {
        'Connections': dbus.Array([], signature='o'),
        'Hostname': dbus.String('mock'),
        'CanModify': dbus.Boolean(True),
    }, [])
    settings = mockobject.objects[SETTINGS_OBJ]
    SERVICE.settings = settings
    add_service_methods(settings, SETTINGS_IFACE, [
        ('ListConnections', '', 'ao', list_connections),
        ('AddConnection', 'a{sa{sv}}', 'o', add_connection),
    ])
    created = [add_profile(entry) for entry in parameters.get('connections', [])]
    for entry in parameters.get('active', []):
        activate(created[entry['connection']], entry.get('state', ACTIVATED))


def list_connections(_self):
    if SERVICE.deny:
        raise dbus.exceptions.DBusException('Rejected send message',
                                            name='org.freedesktop.DBus.Error.AccessDenied')
    return connections()


def add_connection(_self, settings):
    '''Settings.AddConnection: a connection from a full settings map.'''
    conn = settings.get('connection', {})
    path = add_profile({'id': conn.get('id', ''), 'type': conn.get('type', 'gsm')})
    connection_object(path).settings = dbus.Dictionary(settings, signature='sa{sv}')
    return path


@dbus.service.method(MOCK_IFACE, in_signature='s', out_signature='o')
def AddProfile(_self, entry):
    return add_profile(json.loads(entry))


@dbus.service.method(MOCK_IFACE, in_signature='o', out_signature='')
def RemoveProfile(_self, path):
    remove_profile(path)


@dbus.service.method(MOCK_IFACE, in_signature='os', out_signature='')
def RenameProfile(_self, path, new_id):
    obj = connection_object(path)
    obj.settings['connection']['id'] = dbus.String(new_id)
    obj.EmitSignal(CONNECTION_IFACE, 'Updated', '', [])


@dbus.service.method(MOCK_IFACE, in_signature='ou', out_signature='o')
def Activate(_self, path, state):
    return activate(path, state)


@dbus.service.method(MOCK_IFACE, in_signature='ou', out_signature='')
def SetActiveState(_self, path, state):
    set_active_state(path, state)


@dbus.service.method(MOCK_IFACE, in_signature='s', out_signature='')
def RefuseUpdates(_self, error_name):
    SERVICE.refuse = error_name


@dbus.service.method(MOCK_IFACE, in_signature='', out_signature='')
def Hold(_self):
    SERVICE.held = True


@dbus.service.method(MOCK_IFACE, in_signature='', out_signature='')
def Release(_self):
    SERVICE.held = False
    SERVICE.held_paths.clear()
    deferred, SERVICE.deferred = SERVICE.deferred, []
    for respond in deferred:
        respond()


@dbus.service.method(MOCK_IFACE, in_signature='s', out_signature='')
def HoldPath(_self, path):
    SERVICE.held_paths.add(path)


@dbus.service.method(MOCK_IFACE, in_signature='sssss', out_signature='')
def Override(_self, method, path, kind, first, second):
    SERVICE.overrides[(method, path)] = (kind, first, second)


@dbus.service.method(MOCK_IFACE, in_signature='', out_signature='')
def ClearOverrides(_self):
    SERVICE.overrides.clear()


@dbus.service.method(MOCK_IFACE, in_signature='ss', out_signature='u')
def Calls(_self, method, path):
    return dbus.UInt32(SERVICE.calls.get((method, path), 0))


@dbus.service.method(MOCK_IFACE, in_signature='ouu', out_signature='',
                     async_callbacks=('reply', 'error'))
def Flood(self, path, count, state, reply, error):
    conn = self.connection
    obj = mockobject.objects[path]
    sent = [0]

    def send_some():
        try:
            for _ in range(min(50, count - sent[0])):
                changed = dbus.UInt32(2 + sent[0] % 2)
                obj.props[ACTIVE_IFACE]['State'] = changed
                signal = dbus.lowlevel.SignalMessage(path, ACTIVE_IFACE, 'StateChanged')
                signal.append(changed, dbus.UInt32(0), signature='uu')
                conn.send_message(signal)
                sent[0] += 1
            if sent[0] < count:
                return True
            set_active_state(path, state)
            reply()
        except Exception as e:  # pylint: disable=broad-except
            error(e)
        return False

    GLib.timeout_add(1, send_some)


@dbus.service.method(MOCK_IFACE, in_signature='sssss', out_signature='')
def EmitRaw(self, path, interface, member, signature, literal):
    signal = dbus.lowlevel.SignalMessage(path, interface, member)
    if signature:
        value = ast.literal_eval(literal)
        if len(list(dbus.Signature(signature))) > 1:
            signal.append(*value, signature=signature)
        else:
            signal.append(value, signature=signature)
    self.connection.send_message(signal)


@dbus.service.method(MOCK_IFACE, in_signature='', out_signature='ao')
def Updates(_self):
    return dbus.Array(SERVICE.updates, signature='o')


@dbus.service.method(MOCK_IFACE, in_signature='', out_signature='u')
def SecretsRead(_self):
    return dbus.UInt32(SERVICE.secrets_read)


def typed_text(value):
    '''A value with its D-Bus type, the same however it reached the mock.'''
    if isinstance(value, dict):
        items = ', '.join(f'{k}: {typed_text(v)}' for k, v in sorted(value.items()))
        return f'{{{getattr(value, "signature", "")}| {items}}}'
    if isinstance(value, (list, tuple)):
        kind = 'struct' if isinstance(value, tuple) else getattr(value, 'signature', '')
        return f'[{kind}| {", ".join(typed_text(v) for v in value)}]'
    return f'{type(value).__name__}({value})'


@dbus.service.method(MOCK_IFACE, in_signature='oas', out_signature='s')
def SettingsText(_self, path, leave_out):
    settings = connection_object(path).settings
    kept = {}
    for setting, values in settings.items():
        kept[setting] = {k: v for k, v in values.items() if f'{setting}.{k}' not in leave_out}
    return typed_text(kept)
