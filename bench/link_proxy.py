#!/usr/bin/env python3
"""A representative's link between a program and the central server, for the
benchmarks: every byte waits half the round-trip time on its way and the
bandwidth paces it, in each direction.

    link_proxy.py --destino HOST:PORTA --rtt MS --banda MBIT [-- COMANDO ...]

Prints "porta=P controle=C" once it listens; with a command, runs it with
ZEV_CENTRAL_PORT=P and ZEV_LINK_CONTROL=C and ends with its exit code. The connection to P reaches
the server through the link. A line "stats" sent to C answers, as JSON, the
bytes each way and the round trips (a turn of the conversation: the client
speaking again after the server answered) since the start or the last
"zerar"; "zerar" answers the same and starts the counts again.
"""
import argparse
import asyncio
import json
import os
import signal
import sys
import time


class Link:
    def __init__(self, rtt_ms, mbit):
        self.delay = rtt_ms / 2000.0
        self.bytes_per_s = mbit * 1_000_000 / 8 if mbit > 0 else 0
        self.reset()

    def reset(self):
        self.up = 0
        self.down = 0
        self.turns = 0
        self.connections = 0

    def stats(self):
        return {"ida": self.up, "volta": self.down, "voltas": self.turns, "conexoes": self.connections}


async def pump(link, reader, writer, upward, state):
    """Carries one direction: each chunk leaves after the link's delay, no
    sooner than the bandwidth lets it, in order."""
    queue = asyncio.Queue()
    free_at = 0.0

    async def deliver():
        while True:
            item = await queue.get()
            if item is None:
                break
            due, data = item
            wait = due - time.monotonic()
            if wait > 0:
                await asyncio.sleep(wait)
            writer.write(data)
            await writer.drain()
        try:
            writer.close()
        except Exception:
            pass

    sender = asyncio.ensure_future(deliver())
    try:
        while True:
            data = await reader.read(65536)
            if not data:
                break
            now = time.monotonic()
            if upward:
                link.up += len(data)
                if state["last"] != "up":
                    link.turns += 1
                state["last"] = "up"
            else:
                link.down += len(data)
                state["last"] = "down"
            send = max(now, free_at)
            if link.bytes_per_s:
                send += len(data) / link.bytes_per_s
            free_at = send
            await queue.put((send + link.delay, data))
    except ConnectionError:
        pass
    await queue.put(None)
    await sender


async def main():
    p = argparse.ArgumentParser(description=__doc__)
    p.add_argument("--destino", required=True)
    p.add_argument("--rtt", type=float, default=60)
    p.add_argument("--banda", type=float, default=20)
    p.add_argument("--porta", type=int, default=0)
    p.add_argument("comando", nargs=argparse.REMAINDER)
    a = p.parse_args()
    command = a.comando[1:] if a.comando[:1] == ["--"] else a.comando
    host, port = a.destino.rsplit(":", 1)
    link = Link(a.rtt, a.banda)

    async def client(creader, cwriter):
        link.connections += 1
        try:
            sreader, swriter = await asyncio.open_connection(host, int(port))
        except OSError:
            cwriter.close()
            return
        state = {"last": None}
        await asyncio.gather(pump(link, creader, swriter, True, state), pump(link, sreader, cwriter, False, state))

    async def control(reader, writer):
        while True:
            line = await reader.readline()
            if not line:
                break
            command = line.decode().strip()
            writer.write((json.dumps(link.stats()) + "\n").encode())
            await writer.drain()
            if command == "zerar":
                link.reset()
        writer.close()

    server = await asyncio.start_server(client, "127.0.0.1", a.porta)
    ctl = await asyncio.start_server(control, "127.0.0.1", 0)
    port_, control_ = server.sockets[0].getsockname()[1], ctl.sockets[0].getsockname()[1]
    print("porta=%d controle=%d" % (port_, control_), flush=True)
    if command:
        env = dict(os.environ, ZEV_CENTRAL_PORT=str(port_), ZEV_LINK_CONTROL=str(control_))
        child = await asyncio.create_subprocess_exec(*command, env=env)
        return await child.wait()
    stop = asyncio.Event()
    loop = asyncio.get_running_loop()
    for s in (signal.SIGTERM, signal.SIGINT):
        loop.add_signal_handler(s, stop.set)
    await stop.wait()
    return 0


if __name__ == "__main__":
    sys.exit(asyncio.run(main()))
