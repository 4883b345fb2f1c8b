'''A stand-in for the desktop's settings portal: it answers Read for the appearance colour scheme, and a test
changes the scheme (which announces SettingChanged) through the control interface.'''

import dbus

BUS_NAME = 'org.freedesktop.portal.Desktop'
MAIN_OBJ = '/org/freedesktop/portal/desktop'
MAIN_IFACE = 'org.freedesktop.portal.Settings'
CONTROL_IFACE = 'org.sorvel.test.AppearanceControl'
SYSTEM_BUS = False


def load(mock, parameters):
    mock.color_scheme = None  # no value until a test sets one: Read answers NotFound, as a portal without it
    mock.AddMethods(MAIN_IFACE, [
        ('Read', 'ss', 'v',
         'if (args[0], args[1]) != ("org.freedesktop.appearance", "color-scheme") or self.color_scheme is None:\n'
         '    raise dbus.exceptions.DBusException("no such setting", name="org.freedesktop.portal.Error.NotFound")\n'
         # The portal's Read wraps the value in a second variant.
         'ret = dbus.UInt32(self.color_scheme, variant_level=2)'),
    ])
    mock.AddMethods(CONTROL_IFACE, [
        ('SetColorScheme', 'u', '',
         'self.color_scheme = args[0]\n'
         'self.EmitSignal("org.freedesktop.portal.Settings", "SettingChanged", "ssv",'
         ' ["org.freedesktop.appearance", "color-scheme", dbus.UInt32(args[0], variant_level=1)])'),
        ('Announce', 'ss', '',
         'self.EmitSignal("org.freedesktop.portal.Settings", "SettingChanged", "ssv",'
         ' [args[0], args[1], dbus.String("x", variant_level=1)])'),
    ])
