#!/usr/bin/python3
"""Soak test of a listening agent: connects peer to peer, asks the factory one question and closes,
CYCLES times (default 10000), and checks that the agent's resident memory stays flat: a closed
connection must leave nothing behind in the agent.

    scripts/listen-soak.py build/default/apps/quorvane-agent/quorvane-agent [CYCLES]

Needs python3-dbus (the system's interpreter). Exits 1 when memory grew by more than the limit
(--limit-mb, default 8) between the warm-up and the end, 2 on a usage or start-up error.
"""
import argparse
import os
import subprocess
import sys
import tempfile
import time

import dbus

FACTORY_PATH = "/org/quorvane/Agent"
INTROSPECTABLE = "org.freedesktop.DBus.Introspectable"


def resident_kb(pid):
    with open(f"/proc/{pid}/status", encoding="ascii") as status:
        for line in status:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    raise RuntimeError(f"no VmRSS for process {pid}")


def cycle(address):
    connection = dbus.connection.Connection(address)
    try:
        connection.call_blocking(None, FACTORY_PATH, INTROSPECTABLE, "Introspect", "", (), timeout=10)
    finally:
        connection.close()


def wait_for_socket(path, agent):
    for _ in range(200):
        if os.path.exists(path):
            return True
        if agent.poll() is not None:
            return False
        time.sleep(0.05)
    return False


def main():
    parser = argparse.ArgumentParser(description="connect/close soak of quorvane-agent --listen")
    parser.add_argument("agent")
    parser.add_argument("cycles", nargs="?", type=int, default=10000)
    parser.add_argument("--warm-up", type=int, default=500)
    parser.add_argument("--limit-mb", type=float, default=8.0)
    args = parser.parse_args()

    with tempfile.TemporaryDirectory() as directory:
        socket = os.path.join(directory, "agent.socket")
        address = "unix:path=" + socket
        environment = dict(os.environ, XDG_CONFIG_HOME=directory, QT_QPA_PLATFORM="offscreen")
        agent = subprocess.Popen([args.agent, "--listen", address], env=environment)
        try:
            if not wait_for_socket(socket, agent):
                print("listen-soak: the agent did not start listening", file=sys.stderr)
                return 2
            for _ in range(args.warm_up):
                cycle(address)
            time.sleep(0.5)
            before = resident_kb(agent.pid)
            started = time.monotonic()
            for _ in range(args.cycles):
                cycle(address)
            elapsed = time.monotonic() - started
            # The agent drops a closed connection from its event loop: let it catch up.
            time.sleep(1.0)
            after = resident_kb(agent.pid)
        finally:
            agent.kill()
            agent.wait()

    grown_mb = (after - before) / 1024.0
    print(f"listen-soak: {args.cycles} connect/close cycles in {elapsed:.1f} s; "
          f"resident {before / 1024.0:.1f} MB -> {after / 1024.0:.1f} MB ({grown_mb:+.1f} MB)")
    sys.stdout.flush()
    return 1 if grown_mb > args.limit_mb else 0


if __name__ == "__main__":
    sys.exit(main())
