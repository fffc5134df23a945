#!/usr/bin/env bash
# Slot sharing in the running program (cmake/run_gl_test.sh gives it a display and a HOME of its own):
# kestrodyn -offline -share-1 -sport-1 PORT listens on 127.0.0.1:PORT and nowhere else; a user that says hello
# sees slot 1's text page change when slot 1 prints (selecting the slot runs its prompt line); a key the user
# writes reaches slot 1's key buffer (read back from a snapshot); the socket closes when the program ends.
# Usage: share_gl_test.sh <kestrodyn>
set -uo pipefail
bin="$1"
work="$HOME"
screen="$work/screen.txt"
log="$work/client.log"
source "$(dirname "$0")/gl_test_lib.sh"
command -v xdotool >/dev/null 2>&1 || fail "xdotool is not installed (scripts/setup tests installs it)"

port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
env -u KESTRODYN_SERVICE KESTRODYN_TEXT_DUMP="$screen" "$bin" -offline -share-1 -sport-1 "$port" >"$work/out.log" 2>&1 &
pid=$!
wait_for 20 '[ -f "$screen" ] && grep -qx "\]" "$screen"' || fail "slot 0 did not come up"

# Every listening socket on the port, IPv4 and IPv6, by its local address.
listeners=$(python3 - "$port" <<'PY'
import sys
port = int(sys.argv[1])
for table in ("/proc/net/tcp", "/proc/net/tcp6"):
    try:
        rows = open(table).read().splitlines()[1:]
    except OSError:
        continue
    for row in rows:
        local, state = row.split()[1], row.split()[3]
        host, p = local.split(":")
        if int(p, 16) == port and state == "0A":
            print(table[-4:], host)
PY
)
[ "$listeners" = "/tcp 0100007F" ] || fail "listening on port $port: ${listeners:-nothing}"
echo "listening on 127.0.0.1:$port only"

# The user: notes each step in the log as it gets there.
python3 - "$port" "$work" "$(dirname "$0")" <<'PY' &
import gzip, os, re, sys, time

port, work = int(sys.argv[1]), sys.argv[2]
sys.path.insert(0, sys.argv[3])
from share_user import Session, stuff, write

def note(text):
    with open(os.path.join(work, "client.log"), "a") as f:
        f.write(text + "\n")

user = Session(port)
sock, messages = user.sock, user.messages

def words(packed):
    n = packed[0] | packed[1] << 8
    planes = gzip.decompress(packed[2:])
    return [sum(planes[k * n + i] << (8 * k) for k in range(8)) for i in range(n)]

def batch_writes(m):
    """The (offset, value) writes of a "B" batch."""
    out, i = [], 4
    while i < len(m):
        if m[i] == 0x18:
            length = m[i + 1] << 16 | m[i + 2] << 8 | m[i + 3]
            rec = m[i + 4:i + 4 + length]
            start = rec[0] | rec[1] << 8 | rec[2] << 16
            out += [(start + k, v) for k, v in enumerate(words(rec[3:]))]
            i += 4 + length
            continue
        head = m[i]
        na, nv, read = (head >> 3 & 3) + 1, (head & 7) + 1, head & 0x20
        addr = int.from_bytes(m[i + 1:i + 1 + na], "little")
        if not read:
            out.append((addr, int.from_bytes(m[i + 1 + na:i + 1 + na + nv], "little")))
        i += 1 + na + (0 if read else nv)
    return out

sock.sendall(stuff(b"Fwatcher"))
if next(messages(time.time() + 10), None) != b"H":
    note("no welcome")
    sys.exit(1)
note("welcome")

# Slot 1's text page from the moment the test is about to select the slot.
deadline = time.time() + 20
while not os.path.exists(os.path.join(work, "selecting")) and time.time() < deadline:
    for m in messages(time.time() + 0.05):
        pass
note("watching")
text = {}
for m in messages(deadline):
    if m is None:
        break
    if m[:1] == b"B":
        text.update((a, v & 0x7F) for a, v in batch_writes(m) if 0x400 <= a < 0x800)
    shown = "".join(chr(text[a]) if 32 <= text[a] < 127 else " " for a in sorted(text))
    if "Type cat for files" in shown:
        note("text page")
        break

# A key, written as a viewer's key buffer writes it, then read back from a snapshot.
for addr, value in ((0xB9F54, 0), (0xB9F55, 0x41), (0xB9F54, 1)):
    sock.sendall(stuff(write(addr, value)))
sock.sendall(stuff(b"@1"))
for m in messages(time.time() + 20):
    if m is None:
        break
    if m[:1] == b"A":
        state = gzip.decompress(m[1:]).decode()
        zmem = re.search(r"^zmem:\n((?:\s*- \d+\n)+)", state, re.M)
        image = gzip.decompress(bytes(int(v) for v in re.findall(r"\d+", zmem.group(1)))) if zmem else b""
        word = lambda a: int.from_bytes(image[8 * a:8 * a + 8], "big")
        if len(image) == 0x800000 and word(0xB9F54) == 1 and word(0xB9F55) == 0x41:
            note("key in buffer")
        else:
            note("snapshot without the key")
        break

for m in messages(time.time() + 30):
    if m is None:
        note("closed")
        break
PY
client=$!

wait_for 10 'grep -qx welcome "$log" 2>/dev/null' || fail "no welcome for the user"
find_window
xdotool windowfocus --sync "$win" 2>/dev/null || true
touch "$work/selecting"
wait_for 5 'grep -qx watching "$log"' || fail "the user did not start watching"
xdotool key --window "$win" shift+ctrl+2
wait_for 15 'grep -qx "text page" "$log"' || { cat "$log"; fail "the user saw no print on slot 1's text page"; }
echo "the user saw slot 1 print"
wait_for 20 'grep -q "key in buffer\|snapshot without" "$log"' || { cat "$log"; fail "no snapshot came"; }
grep -qx "key in buffer" "$log" || { cat "$log"; fail "the user's key is not in slot 1's key buffer"; }
echo "the user's key reached slot 1's key buffer"

kill -TERM "$pid"
wait_for 2 '! kill -0 "$pid" 2>/dev/null' || fail "still running 2 s after SIGTERM"
wait "$pid"
rc=$?
[ "$rc" = 0 ] || fail "exit status $rc"
pid=""
wait_for 5 'grep -qx closed "$log"' || { cat "$log"; fail "the user's socket did not close"; }
wait "$client"
echo "the program ended with status 0 and closed the user's socket"
exit 0
