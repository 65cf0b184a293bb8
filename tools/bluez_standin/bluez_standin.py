#!/usr/bin/python3
"""A BlueZ stand-in for the link tests, on a private bus: one adapter and the micro:bits
given on the command line. The first device with the UART service relays its UART to a
pseudo-terminal where the simulated board listens: values written to the write
characteristic go to the terminal as they are, and every 20 bytes the board sends come
back as one notification. Like BlueZ, a device has GATT objects only while connected.

A test steers it through the interface org.korvane.BluezStandin on "/"."""
import argparse
import os
import sys
import tty

import dbus
import dbus.mainloop.glib
import dbus.service
from gi.repository import GLib

UART = '6e400001-b5a3-f393-e0a9-e50e24dcca9e'
UART_WRITE = '6e400002-b5a3-f393-e0a9-e50e24dcca9e'
UART_NOTIFY = '6e400003-b5a3-f393-e0a9-e50e24dcca9e'
PROPS = 'org.freedesktop.DBus.Properties'
MANAGER = 'org.freedesktop.DBus.ObjectManager'
CONTROL = 'org.korvane.BluezStandin'
ADAPTER = '/org/bluez/hci0'


class Failed(dbus.exceptions.DBusException):
    def __init__(self, name, text):
        super().__init__(text, name=name)


class Root(dbus.service.Object):
    def __init__(self, bus):
        super().__init__(bus, '/')
        self.bus = bus
        self.objects = {}  # path -> Exported
        self.calls = []
        self.pair_mode = 'agent'
        self.relay = None

    def add(self, obj):
        self.objects[obj.path] = obj
        self.InterfacesAdded(obj.path, {obj.iface: obj.props})

    def remove(self, obj):
        self.objects.pop(obj.path, None)
        obj.remove_from_connection()
        self.InterfacesRemoved(obj.path, [obj.iface])

    @dbus.service.method(MANAGER, out_signature='a{oa{sa{sv}}}')
    def GetManagedObjects(self):
        return {p: {o.iface: o.props} for p, o in self.objects.items()}

    @dbus.service.signal(MANAGER, signature='oa{sa{sv}}')
    def InterfacesAdded(self, path, interfaces):
        pass

    @dbus.service.signal(MANAGER, signature='oas')
    def InterfacesRemoved(self, path, interfaces):
        pass

    @dbus.service.method(CONTROL, out_signature='as')
    def Calls(self):
        return self.calls

    @dbus.service.method(CONTROL, in_signature='s')
    def SetPairMode(self, mode):
        self.pair_mode = mode

    @dbus.service.method(CONTROL, in_signature='ssbb')
    def AddDevice(self, name, address, paired, uart):
        self.add(Device(self, name, address, paired, uart))

    @dbus.service.method(CONTROL)
    def Drop(self):
        """The board goes out of reach."""
        for o in list(self.objects.values()):
            if isinstance(o, Device) and o.props['Connected']:
                o.disconnect()

    @dbus.service.method(CONTROL, in_signature='ay')
    def Notify(self, value):
        if self.relay:
            self.relay.notify(bytes(value))


class Exported(dbus.service.Object):
    def __init__(self, root, path, iface, props):
        super().__init__(root.bus, path)
        self.root, self.path, self.iface, self.props = root, path, iface, props

    @dbus.service.method(PROPS, in_signature='ss', out_signature='v')
    def Get(self, iface, name):
        return self.props[name]

    @dbus.service.method(PROPS, in_signature='s', out_signature='a{sv}')
    def GetAll(self, iface):
        return self.props

    @dbus.service.signal(PROPS, signature='sa{sv}as')
    def PropertiesChanged(self, iface, changed, invalidated):
        pass

    def set(self, **changes):
        self.props.update(changes)
        self.PropertiesChanged(self.iface, changes, [])


class Adapter(Exported):
    def __init__(self, root):
        super().__init__(root, ADAPTER, 'org.bluez.Adapter1',
                         {'Address': 'AA:BB:CC:00:00:01', 'Powered': True, 'Discovering': False})

    @dbus.service.method('org.bluez.Adapter1')
    def StartDiscovery(self):
        self.root.calls.append('StartDiscovery')
        self.set(Discovering=True)

    @dbus.service.method('org.bluez.Adapter1')
    def StopDiscovery(self):
        self.root.calls.append('StopDiscovery')
        self.set(Discovering=False)


class Device(Exported):
    def __init__(self, root, name, address, paired, uart):
        path = ADAPTER + '/dev_' + address.replace(':', '_')
        self.uart = uart
        self.gatt = []
        super().__init__(root, path, 'org.bluez.Device1', {
            'Address': address, 'Name': name, 'Alias': name, 'Adapter': dbus.ObjectPath(ADAPTER),
            'Paired': paired, 'Trusted': False, 'Connected': False, 'ServicesResolved': False,
            'UUIDs': dbus.Array([UART] if uart and paired else [], signature='s')})

    @dbus.service.method('org.bluez.Device1')
    def Connect(self):
        self.root.calls.append('Connect ' + self.path)
        if self.props['Connected']:
            return
        self.set(Connected=True)
        if self.uart:
            service = Exported(self.root, self.path + '/service0010', 'org.bluez.GattService1',
                               {'UUID': UART, 'Device': dbus.ObjectPath(self.path), 'Primary': True})
            write = Characteristic(self.root, service.path + '/char0011', UART_WRITE, service,
                                   ['write-without-response', 'write'])
            notify = Characteristic(self.root, service.path + '/char0013', UART_NOTIFY, service,
                                    ['notify'])
            self.gatt = [service, write, notify]
            for o in self.gatt:
                self.root.add(o)
            if self.root.relay and not self.root.relay.device:
                self.root.relay.attach(self, write, notify)
        self.set(ServicesResolved=True)

    @dbus.service.method('org.bluez.Device1')
    def Disconnect(self):
        self.root.calls.append('Disconnect ' + self.path)
        self.disconnect()

    def disconnect(self):
        if not self.props['Connected']:
            return
        if self.root.relay and self.root.relay.device is self:
            self.root.relay.detach()
        self.set(ServicesResolved=False)
        for o in reversed(self.gatt):
            self.root.remove(o)
        self.gatt = []
        self.set(Connected=False)

    @dbus.service.method('org.bluez.Device1')
    def Pair(self):
        """Pairing asks the system's agent; without one, BlueZ refuses."""
        self.root.calls.append('Pair ' + self.path)
        if self.root.pair_mode != 'agent':
            raise Failed('org.bluez.Error.AuthenticationFailed', 'Authentication Failed')
        self.set(Paired=True, UUIDs=dbus.Array([UART] if self.uart else [], signature='s'))


class Characteristic(Exported):
    def __init__(self, root, path, uuid, service, flags):
        super().__init__(root, path, 'org.bluez.GattCharacteristic1', {
            'UUID': uuid, 'Service': dbus.ObjectPath(service.path),
            'Flags': dbus.Array(flags, signature='s'),
            'Value': dbus.Array([], signature='y'), 'Notifying': False})

    @dbus.service.method('org.bluez.GattCharacteristic1', in_signature='aya{sv}')
    def WriteValue(self, value, options):
        kind = str(options.get('type', 'request'))
        self.root.calls.append('WriteValue %s %d' % (kind, len(value)))
        relay = self.root.relay
        if not relay or relay.write is not self:
            raise Failed('org.bluez.Error.NotPermitted', 'Write not permitted')
        relay.send(bytes(value))

    @dbus.service.method('org.bluez.GattCharacteristic1')
    def StartNotify(self):
        self.root.calls.append('StartNotify ' + self.props['UUID'])
        if 'notify' not in self.props['Flags']:
            raise Failed('org.bluez.Error.NotSupported', 'Operation is not supported')
        self.set(Notifying=True)

    @dbus.service.method('org.bluez.GattCharacteristic1')
    def StopNotify(self):
        self.root.calls.append('StopNotify ' + self.props['UUID'])
        self.set(Notifying=False)


class Relay:
    """The UART between the connected device and the simulated board's terminal."""

    def __init__(self, path):
        self.fd = os.open(path, os.O_RDWR | os.O_NOCTTY | os.O_NONBLOCK)
        tty.setraw(self.fd)
        self.pending = b''
        self.device = self.write = self.notify_char = None
        GLib.io_add_watch(self.fd, GLib.IO_IN, self.readable)

    def attach(self, device, write, notify):
        self.device, self.write, self.notify_char = device, write, notify
        self.pending = b''

    def detach(self):
        self.device = self.write = self.notify_char = None

    def send(self, data):
        os.write(self.fd, data)

    def notify(self, value):
        if self.notify_char and self.notify_char.props['Notifying']:
            self.notify_char.set(Value=dbus.Array(value, signature='y'))

    def readable(self, fd, condition):
        try:
            data = os.read(fd, 4096)
        except BlockingIOError:
            return True
        except OSError:
            return False
        if not self.device:
            return True  # nobody connected: the bytes are lost, as over the air
        self.pending += data
        while len(self.pending) >= 20:
            self.notify(self.pending[:20])
            self.pending = self.pending[20:]
        return True


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('--address', required=True)
    parser.add_argument('--pty')
    parser.add_argument('--device', action='append', default=[],
                        help='name,address,paired(0/1),uart(0/1)')
    args = parser.parse_args()
    dbus.mainloop.glib.DBusGMainLoop(set_as_default=True)
    bus = dbus.bus.BusConnection(args.address)
    root = Root(bus)
    if args.pty:
        root.relay = Relay(args.pty)
    root.add(Adapter(root))
    for spec in args.device:
        name, address, paired, uart = spec.split(',')
        root.add(Device(root, name, address, paired == '1', uart == '1'))
    loop = GLib.MainLoop()
    bus.call_on_disconnection(lambda *_: loop.quit())
    # Owning the name last: a test that sees it owned finds every object in place.
    name = dbus.service.BusName('org.bluez', bus)  # kept: a dropped BusName gives the name up
    loop.run()
    del name


if __name__ == '__main__':
    sys.exit(main())
