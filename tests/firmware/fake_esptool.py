#!/usr/bin/python3
# Stand-in for the ESP8266 flashing tool in tests. Every call appends one
# JSON line {"cwd": ..., "pid": ..., "args": [...]} to $FAKE_ESPTOOL_ARGS_LOG,
# then:
#   "version" / "--version": prints $FAKE_ESPTOOL_VERSION and its number,
#       or, when that is unset, a usage error (a tool with no such command);
#   anything else: prints $FAKE_ESPTOOL_LINES numbered lines, then
#       $FAKE_ESPTOOL_OUTPUT on stdout ("<pause>" in it flushes and waits a
#       little, to split a line across reads), then $FAKE_ESPTOOL_STDERR on
#       stderr; then hangs if $FAKE_ESPTOOL_HANG is set, dies of SIGSEGV if
#       $FAKE_ESPTOOL_CRASH is set (no core file), or exits with
#       $FAKE_ESPTOOL_EXIT (0).
import json
import os
import resource
import signal
import sys
import time

env = os.environ
args = sys.argv[1:]

log = env.get("FAKE_ESPTOOL_ARGS_LOG")
if log:
    with open(log, "a", encoding="utf-8") as f:
        f.write(json.dumps({"cwd": os.getcwd(), "pid": os.getpid(), "args": args}) + "\n")

out = sys.stdout.buffer

if args in (["version"], ["--version"]):
    version = env.get("FAKE_ESPTOOL_VERSION")
    if not version:
        sys.stderr.write("usage: esptool [-h] {chip_id,erase_flash,write_flash}\n"
                         "esptool: invalid choice: '%s'\n" % args[0])
        sys.exit(2)
    out.write(("%s\n%s\n" % (version, version.split(" v")[-1])).encode())
    sys.exit(0)

for n in range(int(env.get("FAKE_ESPTOOL_LINES", "0"))):
    out.write(b"line %06d of the long output\n" % n)

pieces = env.get("FAKE_ESPTOOL_OUTPUT", "").split("<pause>")
for i, piece in enumerate(pieces):
    out.write(piece.encode())
    if i < len(pieces) - 1:
        out.flush()
        time.sleep(0.3)
out.flush()

err = env.get("FAKE_ESPTOOL_STDERR")
if err:
    sys.stderr.write(err)
    sys.stderr.flush()

if env.get("FAKE_ESPTOOL_HANG"):
    time.sleep(120)
if env.get("FAKE_ESPTOOL_CRASH"):
    resource.setrlimit(resource.RLIMIT_CORE, (0, 0))
    os.kill(os.getpid(), signal.SIGSEGV)
sys.exit(int(env.get("FAKE_ESPTOOL_EXIT", "0")))
