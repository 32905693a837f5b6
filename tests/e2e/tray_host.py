"""A StatusNotifierWatcher with a host of its own on the session bus, as a desktop's tray is:
it records the items that register and calls them the way a tray host does."""

import threading

import gi

gi.require_version("Gio", "2.0")
from gi.repository import Gio, GLib  # noqa: E402

WATCHER_XML = """
<node>
  <interface name="org.kde.StatusNotifierWatcher">
    <method name="RegisterStatusNotifierItem"><arg name="service" type="s" direction="in"/></method>
    <method name="RegisterStatusNotifierHost"><arg name="service" type="s" direction="in"/></method>
    <property name="RegisteredStatusNotifierItems" type="as" access="read"/>
    <property name="IsStatusNotifierHostRegistered" type="b" access="read"/>
    <property name="ProtocolVersion" type="i" access="read"/>
    <signal name="StatusNotifierItemRegistered"><arg type="s"/></signal>
    <signal name="StatusNotifierItemUnregistered"><arg type="s"/></signal>
    <signal name="StatusNotifierHostRegistered"/>
  </interface>
</node>"""


class TrayHost:
    def __init__(self):
        self.items = []  # (bus name, object path)
        self._context = GLib.MainContext()
        self._loop = GLib.MainLoop(self._context)
        self._ready = threading.Event()
        self._thread = threading.Thread(target=self._run, daemon=True)
        self._thread.start()
        assert self._ready.wait(10), "the watcher did not get its name"

    def _run(self):
        self._context.push_thread_default()
        self._bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
        info = Gio.DBusNodeInfo.new_for_xml(WATCHER_XML).interfaces[0]
        self._bus.register_object("/StatusNotifierWatcher", info, self._call, self._property)
        Gio.bus_own_name_on_connection(self._bus, "org.kde.StatusNotifierWatcher",
                                       Gio.BusNameOwnerFlags.NONE,
                                       lambda *a: self._ready.set(), None)
        self._loop.run()

    def _call(self, bus, sender, path, interface, method, args, invocation):
        if method == "RegisterStatusNotifierItem":
            service = args.unpack()[0]
            # An item names either its object path (on the sender's connection) or a bus name.
            self.items.append((sender, service) if service.startswith("/")
                              else (service, "/StatusNotifierItem"))
        invocation.return_value(None)

    def _property(self, bus, sender, path, interface, name):
        if name == "RegisteredStatusNotifierItems":
            return GLib.Variant("as", ["%s%s" % item for item in self.items])
        if name == "IsStatusNotifierHostRegistered":
            return GLib.Variant("b", True)
        return GLib.Variant("i", 0)

    def call_item(self, method, args, interface="org.kde.StatusNotifierItem", path=None):
        """Calls the first item that registered; answers the reply's values."""
        name, item_path = self.items[0]
        bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
        reply = bus.call_sync(name, path or item_path, interface, method, args, None,
                              Gio.DBusCallFlags.NONE, 5000, None)
        return reply.unpack() if reply else ()

    def item_property(self, name):
        (value,) = self.call_item("Get", GLib.Variant("(ss)", ("org.kde.StatusNotifierItem", name)),
                                  interface="org.freedesktop.DBus.Properties")
        return value

    def menu_labels(self):
        """The labels of the item's menu, with their ids, as the host would show them."""
        menu_path = self.item_property("Menu")
        _, layout = self.call_item("GetLayout", GLib.Variant("(iias)", (0, -1, [])),
                                   interface="com.canonical.dbusmenu", path=menu_path)
        entries = []
        for child in layout[2]:
            item_id, props, _ = child
            if props.get("type") != "separator":
                entries.append((props.get("label", ""), item_id))
        return entries

    def click_menu_entry(self, item_id):
        menu_path = self.item_property("Menu")
        self.call_item("Event", GLib.Variant("(isvu)", (item_id, "clicked",
                                                        GLib.Variant("i", 0), 0)),
                       interface="com.canonical.dbusmenu", path=menu_path)

    def close(self):
        self._context.invoke_full(GLib.PRIORITY_DEFAULT, self._loop.quit)
        self._thread.join(5)
