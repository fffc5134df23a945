# A user of a shared slot, for the program's tests and benchmarks: the wire's framing, and a user that says hello,
# may fill every cell a user may write with random words, asks for snapshots, rests and leaves when told.
# Usage: share_user.py PORT WORK [-name NAME] [-fill] [-snapshots N]
#   notes each step in WORK/NAME.log as it gets there: "welcome", "filled", "snapshot BYTES", "resting", "left";
#   rests (reading what the slot sends) until the file WORK/NAME.leave exists, then closes its socket.
# As a module: stuff, unstuff, Session (its messages() as the tests read them).
import os
import random
import socket
import sys
import time

# Every cell from the active-state cell to the end of the slot's area takes a user's writes.
FIRST_CELL, END_CELLS = 0xB9F43, 0x100000


def stuff(message):
    out = bytearray()
    for b in message:
        out += bytes([0xFF, (b + 0x80) & 0xFF]) if b < 0x20 or b == 0xFF else bytes([b])
    return bytes(out) + b"\r\n"


def unstuff(line):
    out, i = bytearray(), 0
    while i < len(line):
        if line[i] == 0xFF and i + 1 < len(line):
            out.append((line[i + 1] - 0x80) & 0xFF)
            i += 2
        else:
            out.append(line[i])
            i += 1
    return bytes(out)


def write(addr, value):
    """A "D" message: one word written at an offset of the slot, in the fewest bytes the value needs."""
    size = max(1, (value.bit_length() + 7) // 8)
    return b"D" + bytes([0x10 + size - 1]) + addr.to_bytes(3, "little") + value.to_bytes(size, "little")


class Session:
    def __init__(self, port):
        self.sock = socket.create_connection(("127.0.0.1", port))
        self.pending = b""

    def send(self, message):
        self.sock.sendall(stuff(message))

    def messages(self, until):
        """Messages as they come, until the time given; None once the program has closed the socket."""
        while time.time() < until:
            while b"\n" in self.pending:
                line, self.pending = self.pending.split(b"\n", 1)
                yield unstuff(line.rstrip(b"\r"))
            self.sock.settimeout(max(0.01, until - time.time()))
            try:
                data = self.sock.recv(1 << 20)
            except socket.timeout:
                return
            except ConnectionError:
                data = b""
            if not data:
                yield None
                return
            self.pending += data

    def await_code(self, code, seconds):
        """The first message with the code within the time, or None."""
        for m in self.messages(time.time() + seconds):
            if m is None:
                return None
            if m[:1] == code:
                return m
        return None


def main(args):
    port, work = int(args[0]), args[1]
    name, fill, snapshots = "filler", False, 0
    rest = args[2:]
    while rest:
        if rest[0] == "-name":
            name, rest = rest[1], rest[2:]
        elif rest[0] == "-fill":
            fill, rest = True, rest[1:]
        elif rest[0] == "-snapshots":
            snapshots, rest = int(rest[1]), rest[2:]
        else:
            sys.exit("share_user.py: unknown option " + rest[0])

    def note(text):
        with open(os.path.join(work, name + ".log"), "a") as f:
            f.write(text + "\n")

    user = Session(port)
    user.send(b"F" + name.encode())
    if user.await_code(b"H", 10) is None:
        note("no welcome")
        sys.exit(1)
    note("welcome")
    words = random.Random(75)
    if fill:
        batch = bytearray()
        for addr in range(FIRST_CELL, END_CELLS):
            batch += stuff(write(addr, words.getrandbits(64)))
            if len(batch) >= 1 << 16:
                user.sock.sendall(batch)
                batch = bytearray()
        user.sock.sendall(batch)
        note("filled")
    for _ in range(snapshots):
        # A changed slot needs a snapshot of its own; a user gets one a second.
        user.send(write(END_CELLS - 1, words.getrandbits(64)))
        user.send(b"@1")
        answer = user.await_code(b"A", 120)
        if answer is None:
            note("no snapshot")
            sys.exit(1)
        note("snapshot %d" % len(answer))
        time.sleep(1.1)
    note("resting")
    leave = os.path.join(work, name + ".leave")
    while not os.path.exists(leave):
        for m in user.messages(time.time() + 0.1):
            if m is None:
                note("closed")
                sys.exit(1)
    user.sock.close()
    note("left")


if __name__ == "__main__":
    main(sys.argv[1:])
