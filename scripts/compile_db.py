# What scripts/self_contained and scripts/layers read of a configured build: its compile_commands.json, with each
# source of a unity batch mapped to the batch's entry and the target that compiles it.
import json
import os
import re
import subprocess

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

_UNITY_INCLUDE = re.compile(r'^#include "(.*)"$')
# "-o src/core/CMakeFiles/kd_core.dir/..." names the target; so does the object path in the command.
_TARGET = re.compile(r"CMakeFiles/([^/]+)\.dir/")


def build_folder(arg):
    return os.path.abspath(arg if os.path.isabs(arg) else os.path.join(ROOT, arg))


def configure(build):
    """Configures the build folder when it has no compile database yet; builds nothing."""
    if os.path.exists(os.path.join(build, "compile_commands.json")):
        return
    subprocess.run(["cmake", "-S", ROOT, "-B", build, "-G", "Ninja", "-DCMAKE_BUILD_TYPE=Release"], check=True,
                   stdout=subprocess.DEVNULL)


def entry_words(entry):
    if "arguments" in entry:
        return list(entry["arguments"])
    import shlex
    return shlex.split(entry["command"])


def target_of(entry):
    m = _TARGET.search(entry.get("output", "") or " ".join(entry_words(entry)))
    return m.group(1) if m else None


def sources(build):
    """Each source the build compiles, by absolute path, with the compile_commands entry that compiles it."""
    with open(os.path.join(build, "compile_commands.json")) as f:
        entries = json.load(f)
    result = {}
    for e in entries:
        path = os.path.normpath(os.path.join(e["directory"], e["file"]))
        if os.path.dirname(path).endswith(".unity"):
            with open(path) as u:
                for line in u:
                    m = _UNITY_INCLUDE.match(line.strip())
                    if m:
                        result.setdefault(os.path.normpath(os.path.join(os.path.dirname(path), m.group(1))), e)
        else:
            result.setdefault(path, e)
    return result


_RULE = re.compile(r"^rule CXX_COMPILER__(.+)_[A-Za-z]+$")


def launched_compilers(build):
    """The targets cmake/clang_launcher.sh compiles, with the compiler it runs in place of the one on their compile
    lines (clang for the tests of a gcc build), from the build's Ninja rules."""
    result = {}
    rules = os.path.join(build, "CMakeFiles", "rules.ninja")
    if not os.path.exists(rules):
        return result
    target = None
    with open(rules) as f:
        for line in f:
            m = _RULE.match(line.rstrip("\n"))
            if m:
                target = m.group(1)
                continue
            words = line.split()
            if target and len(words) > 3 and words[0] == "command" and words[2].endswith("/clang_launcher.sh"):
                result[target] = words[3]
            if not line.startswith(" "):
                target = None
    return result

