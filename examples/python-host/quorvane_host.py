#!/usr/bin/python3
"""A CMM host in Python driving the Quorvane agent over D-Bus through its generic interface.

It creates "Quorvane.Measure" in the agent, hands it the host's context object (exported on
this connection) and a command, serves the agent's callbacks (command posts, core data reads),
completes every command it is sent, and ends the measurement with Terminate once the agent
has posted a few commands or ends the measurement itself (AgentComplete). The agent process
then releases everything and exits.

    quorvane_host.py [--posts N] [--command TEXT] [--verbose]

on the session bus, where quorvane-agent serves (bus-activated, or started with --bus session).

Every automation value crosses as a D-Bus variant: booleans, 16- and 32-bit integers, doubles
and strings as themselves; a byte 0/1/2 marks Empty/Null/Missing; an object reference is the
object's path (ours) or "(so)" (connection, path).
"""
import argparse
import sys

import dbus
import dbus.service
from dbus.mainloop.glib import DBusGMainLoop
from gi.repository import GLib

AGENT = "org.quorvane.Agent"
FACTORY_PATH = "/org/quorvane/Agent"
FACTORY = "org.quorvane.Factory"
AUTOMATION = "org.quorvane.Automation"
METHOD, GET, PUT = 1, 2, 4
CALL = METHOD | GET
EMPTY = dbus.Byte(0, variant_level=1)
VERBOSE = False


def variant(value):
    """A Python value as the automation value it stands for, in a D-Bus variant."""
    if value is None:
        return EMPTY
    if isinstance(value, bool):
        return dbus.Boolean(value, variant_level=1)
    if isinstance(value, int):
        return dbus.Int32(value, variant_level=1)
    if isinstance(value, float):
        return dbus.Double(value, variant_level=1)
    return dbus.String(value, variant_level=1)


class AutomationObject(dbus.service.Object):
    """An object of ours the agent calls by member name, without regard to case."""

    def __init__(self, bus, path, members):
        super().__init__(bus, path)
        self.members = {name.lower(): member for name, member in members.items()}

    @dbus.service.method(AUTOMATION, in_signature="siav", out_signature="vav")
    def Invoke(self, member, kind, args):
        print(f"  {self._object_path} {member} {kind} {list(args)}", flush=True) if VERBOSE else None
        handler = self.members.get(member.lower())
        if handler is None:
            raise dbus.exceptions.DBusException("Object doesn't support this property or method",
                                                name="org.quorvane.Automation.Error.E438")
        return variant(handler(kind, *args)), dbus.Array(args, signature="v")

    @dbus.service.method(AUTOMATION, in_signature="", out_signature="")
    def Release(self):
        pass


class Host:
    def __init__(self, bus, loop, posts_before_end):
        self.bus = bus
        self.loop = loop
        self.posts_before_end = posts_before_end
        self.posts = []
        self.next_id = 1
        self.measure = None
        self.failed = None
        self.ended = False
        self.context = AutomationObject(bus, "/org/quorvane/objects/1", {
            "CommandPost": lambda kind, command, wait, report: self.command_post(command),
            "CommandPostPriority": lambda kind, command: None,
            "CommandAbort": lambda kind, command_id: None,
            "MonitorEventPost": lambda kind, event, data: None,
            "AgentComplete": lambda kind, cancelled: self.agent_complete(cancelled),
            "InstructionAccumulator": lambda kind, value: None,
            "Language": lambda kind: 1033,  # a Windows locale id: English (United States)
            "UserKey": lambda kind: "Quorvane",
            "ProgramInformationFile": lambda kind: "",
            "MachineProperty": lambda kind, name: False,
            "CommonDataProcess": lambda kind: 0,
            "CommonDataHandle": lambda kind: 0,
        })
        core = {"MpOnLine": True, "Inches": False, "s1": 1, "S0": 0, "S0D": "", "s7": 0.0, "s8": 0.0,
                "s10": 0.0, "S11": 0.0, "S4": 0, "Altitude": 0.0, "Clearance": 5.0, "Snapshot": False,
                "S1D": "", "LimitTolerancing": False, "DataAddress": 0}
        members = {name: (lambda kind, *a, name=name: self.core_property(core, name, kind, a)) for name in core}
        members.update({"Initialize": lambda kind, process, handle: True,
                        "S6A": lambda kind, which: 3 if which == 1 else 2,
                        "s": lambda kind, row, column, *value: 0.0,
                        "Reset": lambda kind: None})
        self.core_data = AutomationObject(bus, "/org/quorvane/objects/2", members)
        # The agent creates the host's core data class at the host.
        self.factory = Factory(bus, self)

    def core_property(self, core, name, kind, args):
        if kind & PUT:
            core[name] = args[-1]
            return None
        return core[name]

    def command_post(self, command):
        if isinstance(command, dbus.Struct):  # an array "(a(ii)av)": bounds, then the elements
            command = command[1]
        text = " | ".join(str(c) for c in command) if isinstance(command, dbus.Array) else str(command)
        command_id = self.next_id
        self.next_id += 1
        self.posts.append(text)
        print(f"post {command_id}: {text}", flush=True)
        # The command runs after the post has returned: completed from the main loop.
        GLib.idle_add(self.complete, command_id)
        return command_id

    def agent_complete(self, cancelled):
        print(f"AgentComplete cancelled={bool(cancelled)}", flush=True)
        self.ended = True
        GLib.idle_add(lambda: self.invoke("Terminate", CALL, [], self.terminated) and False)

    def complete(self, command_id):
        if self.ended:
            return False
        if len(self.posts) >= self.posts_before_end:
            self.ended = True
            self.invoke("Terminate", CALL, [], self.terminated)
        else:
            self.invoke("CommandComplete", CALL, [variant(command_id)], lambda result: None)
        return False

    # Calls into the agent are asynchronous: the agent calls us back while they are in flight.
    def invoke(self, member, kind, args, on_result):
        self.measure.Invoke(member, kind, dbus.Array(args, signature="v"), dbus_interface=AUTOMATION,
                            reply_handler=lambda result, out: on_result(result),
                            error_handler=self.error)

    def start(self, command):
        self.bus.call_async(AGENT, FACTORY_PATH, FACTORY, "CreateObject", "s", ["Quorvane.Measure"],
                            reply_handler=lambda path: self.created(path, command), error_handler=self.error)

    def created(self, path, command):
        print(f"created Quorvane.Measure at {path}", flush=True)
        self.measure = self.bus.get_object(AGENT, path, introspect=False)
        context = dbus.ObjectPath(self.context._object_path, variant_level=1)
        self.invoke("Initialize", CALL, [context, variant(command)], self.initialized)

    def initialized(self, result):
        print(f"Initialize -> {bool(result)}", flush=True)
        if not result:
            self.failed = "Initialize returned False"
            self.loop.quit()

    def terminated(self, result):
        print("Terminate done", flush=True)
        # Releasing our reference lets the agent process end.
        self.measure.Release(dbus_interface=AUTOMATION, reply_handler=lambda: self.loop.quit(),
                             error_handler=self.error)

    def error(self, e):
        self.failed = str(e)
        self.loop.quit()


class Factory(dbus.service.Object):
    def __init__(self, bus, host):
        super().__init__(bus, FACTORY_PATH)
        self.host = host

    @dbus.service.method(FACTORY, in_signature="s", out_signature="o")
    def CreateObject(self, prog_id):
        if prog_id.lower() != "xobcoredata.xobcoredata":
            raise dbus.exceptions.DBusException("ActiveX component can't create object",
                                                name="org.quorvane.Automation.Error.E429")
        return dbus.ObjectPath(self.host.core_data._object_path)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--posts", type=int, default=1, help="commands to complete before Terminate")
    parser.add_argument("--verbose", action="store_true", help="show every call the agent makes")
    parser.add_argument("--command", default="CIRCLE", help="the command string Initialize gets")
    options = parser.parse_args()

    global VERBOSE
    VERBOSE = options.verbose
    DBusGMainLoop(set_as_default=True)
    bus = dbus.SessionBus()
    loop = GLib.MainLoop()
    host = Host(bus, loop, options.posts)
    GLib.idle_add(lambda: host.start(options.command) and False)
    GLib.timeout_add_seconds(30, lambda: (setattr(host, "failed", "timed out"), loop.quit()))
    loop.run()
    if host.failed:
        print(f"failed: {host.failed}", file=sys.stderr)
        return 1
    if len(host.posts) < options.posts:
        print(f"failed: the agent posted {len(host.posts)} commands", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
