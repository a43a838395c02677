#!/usr/bin/env bash
# Fails when configuring or building reads a file of a system package that
# scripts/deps.sh does not install, directly or as a hard dependency of a
# package it names: such a build works only on machines that happen to have
# the package, and stops on a fresh one.
#
# scripts/check_deps.sh [folder]   (default build-deps; made afresh each run)
#
# 1. A fresh configure and a build of the libraries, the program, one test
#    of each kind and one benchmark run under strace; every file opened or
#    executed below /usr (and /bin, /lib, /sbin) is recorded.
# 2. dpkg -S names the package owning each file.
# 3. The allowed packages are the closure of deps.sh's list over hard
#    dependencies (Depends, Pre-Depends; no Recommends or Suggests, which
#    apt-get --no-install-recommends does not install), from apt-cache's
#    local cache: no network is needed once everything is installed.
# 4. Packages every Debian system has are allowed too: Essential ones and
#    those of priority required or important, which a minimal installation
#    (debootstrap, the Debian container images) always holds and which
#    deps.sh therefore need not name (bash, coreutils, libc6, dpkg, ...).
#    Priority standard and below are not assumed.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build-deps}
jobs=$(nproc 2>/dev/null || echo 2)
for tool in strace dpkg dpkg-query apt-cache; do
  command -v "$tool" >/dev/null || { echo "check_deps: $tool is missing (scripts/deps.sh installs it)"; exit 1; }
done

rm -rf "$dir"
mkdir -p "$dir"
trace=$dir/trace
# Library targets, the program (Qt Widgets, Charts, the moc), a plain test,
# a Qt test and a benchmark: each kind of package the build uses.
targets=(flib_early flib_late gorvunex plimsek dravlin Brisko flib_fixtext_test app_helpers_test
         bench_numread)
echo "check_deps: configure and build under strace in $dir (${targets[*]})"
strace -f --seccomp-bpf -qq -e trace=openat,open,execve -e signal=none -o "$trace" \
  bash -c 'cmake -S . -B "$1" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBRISKO_BUILD_APP=ON -DBRISKO_BUILD_BENCH=ON >/dev/null &&
           cmake --build "$1" -j "$2" --target "${@:3}" >/dev/null' _ "$dir" "$jobs" "${targets[@]}"

# The allowed packages: the closure of deps.sh's list, and the base system.
mapfile -t listed < <(scripts/deps.sh --list)
apt-cache depends --recurse --no-recommends --no-suggests --no-conflicts --no-breaks \
    --no-replaces --no-enhances "${listed[@]}" | grep -v '^ ' | sed 's/:.*//' | sort -u >"$dir/closure"
dpkg-query -W -f='${Package} ${Essential} ${Priority}\n' |
  awk '$2 == "yes" || $3 == "required" || $3 == "important" { print $1 }' | sort -u >"$dir/base"

# Which files count, read from the trace by the script below:
# - files opened or run with success below /usr, /bin, /lib, /lib64, /sbin
#   ("a/../b" taken textually); not folders, which many packages share;
# - not *.pc files: pkgconf reads every .pc file it finds when a module is
#   absent (Qt's CMake files probe optional ones such as xkbcommon); a
#   package the build really uses is read as headers, libraries or CMake
#   files too;
# - not /usr/share/locale and /usr/lib/locale: message catalogs and locale
#   data, used when present;
# - not the linker plugins in bfd-plugins folders and the libraries loaded
#   with them: the linker loads every plugin installed (clang's LLVMgold, if
#   clang is there) and this build needs none.
# The owner of each file is asked of dpkg -S. With the merged /usr, dpkg may
# know /usr/lib/x as /lib/x or the other way round, and a file reached
# through a link only under the link's target: those names are asked next.
# Files of no package (caches, the local administrator's files) say nothing.
# A file that several packages ship counts only when none of them is allowed.
python3 - "$dir" <<'PY'
import os, re, subprocess, sys
d = sys.argv[1]
def lines(name):
    return [l for l in open(os.path.join(d, name)).read().split("\n") if l]
allowed = set(lines("closure")) | set(lines("base"))

call = re.compile(r'(openat|open|execve)\((?:[A-Z_]+, |\d+, )?"([^"]*)".*\) += (-?\d+)')
system = re.compile(r'^/(usr|bin|lib|lib64|sbin)/')
pending, plugin_loading, files = {}, set(), set()
with open(os.path.join(d, "trace"), errors="replace") as t:
    for line in t:
        pid, _, rest = line.rstrip("\n").partition(" ")
        rest = rest.lstrip()
        if rest.endswith("<unfinished ...>"):
            pending[pid] = rest[: -len("<unfinished ...>")]
            continue
        m = re.match(r"<\.\.\. \w+ resumed>(.*)", rest)
        if m:
            rest = pending.pop(pid, "") + m.group(1)
        m = call.match(rest)
        if not m or m.group(3).startswith("-"):
            continue
        path = os.path.normpath(m.group(2))
        if "/bfd-plugins/" in path:
            plugin_loading.add(pid)
            continue
        if pid in plugin_loading:
            if path == "/etc/ld.so.cache" or re.search(r"\.so(\.|$)", path):
                continue
            plugin_loading.discard(pid)
        if not system.match(path) or path.endswith(".pc") or \
           path.startswith(("/usr/share/locale/", "/usr/lib/locale/")) or os.path.isdir(path):
            continue
        files.add(path)
files = sorted(files)
open(os.path.join(d, "files"), "w").write("".join(f + "\n" for f in files))

def owners(paths):
    """path -> owner packages, asked in batches."""
    out = {}
    for i in range(0, len(paths), 500):
        r = subprocess.run(["dpkg", "-S", "--"] + paths[i:i + 500], capture_output=True, text=True)
        for line in r.stdout.splitlines():
            if line.startswith("diversion "):
                continue
            pkgs, _, path = line.rpartition(": ")
            out[path] = [p.strip().split(":")[0] for p in pkgs.split(",")]
    return out

def other_names(f):
    real = os.path.realpath(f)
    names = [f[4:] if f.startswith("/usr/") else "/usr" + f, real,
             real[4:] if real.startswith("/usr/") else "/usr" + real]
    return [a for a in dict.fromkeys(names) if a != f]

found = owners(files)
alts = {f: other_names(f) for f in files if f not in found}
more = owners(sorted({a for names in alts.values() for a in names}))
used, missing = set(), {}
with open(os.path.join(d, "owners"), "w") as o:
    for f in files:
        pkgs = found.get(f) or next((more[a] for a in alts.get(f, []) if a in more), None)
        if not pkgs:
            continue
        o.write(", ".join(pkgs) + ": " + f + "\n")
        used.update(pkgs)
        if not any(p in allowed for p in pkgs):
            for p in pkgs:
                missing.setdefault(p, f)
if missing:
    print("check_deps: the build reads from packages that scripts/deps.sh does not install:")
    for p in sorted(missing):
        print(f"  {p} (e.g. {missing[p]})")
    sys.exit(1)
print(f"check_deps: every file read belongs to a package of scripts/deps.sh, their hard "
      f"dependencies or the base system ({len(files)} files of {len(used)} packages)")
PY
