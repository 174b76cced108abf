#!/usr/bin/env python3
"""CPU time of an idle QOR Maker whose cursor blinks in a message of one long paragraph (no line break).

usage: idle_cpu.py BUILD [MEGABYTES] [SECONDS]   (needs DISPLAY; run through bench/idle_cpu.sh)
Opens a story whose page 1 holds the message, clicks into the message box, waits for the window to
settle, then reads the process's CPU time (utime + stime in /proc/PID/stat) before and after the
given seconds. Bar: 0 % (under 1 %)."""
import os
import shutil
import subprocess
import sys
import tempfile
import time

from big_story import message_of, write_story_json


def cpu_seconds(pid):
    with open("/proc/%d/stat" % pid) as stat:
        fields = stat.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def memory_mib(pid):
    """Resident and peak resident memory."""
    figures = {}
    with open("/proc/%d/status" % pid) as status:
        for line in status:
            key = line.split(":")[0]
            if key in ("VmRSS", "VmHWM"):
                figures[key] = int(line.split()[1]) / 1024
    return figures["VmRSS"], figures["VmHWM"]


def main(argv):
    if len(argv) < 2:
        print(__doc__, file=sys.stderr)
        return 2
    build = argv[1]
    megabytes = float(argv[2]) if len(argv) > 2 else 6
    seconds = float(argv[3]) if len(argv) > 3 else 10
    work = tempfile.mkdtemp(prefix="qor-idle-cpu-")
    os.environ["XDG_DATA_HOME"] = os.path.join(work, "data")
    os.environ["XDG_CONFIG_HOME"] = os.path.join(work, "config")
    maker = None
    try:
        story_json, story = os.path.join(work, "long.json"), os.path.join(work, "long.qor")
        write_story_json(story_json, [message_of(int(megabytes * 1024 * 1024), separator="")])
        subprocess.run([os.path.join(build, "cli", "qor"), "convert", story_json, story], check=True)
        started = time.monotonic()
        maker = subprocess.Popen([os.path.join(build, "app", "qor-maker"), story])
        window = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--pid", str(maker.pid)],
                                stdout=subprocess.PIPE, text=True, check=True, timeout=120).stdout.split()[0]
        # The message box sits right of the page list, below the title row.
        subprocess.run(["xdotool", "mousemove", "--window", window, "500", "160", "click", "1"], check=True)
        settled = cpu_seconds(maker.pid)
        while True:  # settled: no CPU time for a second
            time.sleep(1)
            now = cpu_seconds(maker.pid)
            if now - settled < 0.02 or time.monotonic() - started > 120:
                break
            settled = now
        print("settled %.1f s after start, %.2f s CPU so far" % (time.monotonic() - started, now))
        before = cpu_seconds(maker.pid)
        time.sleep(seconds)
        used = cpu_seconds(maker.pid) - before
        percent = 100 * used / seconds
        print("memory: resident %.0f MiB, peak %.0f MiB" % memory_mib(maker.pid))
        print("idle with the cursor in a %.1f MB one-paragraph message: %.2f s CPU in %.0f s = %.1f %% "
              "(bar: 0 %%, under 1 %%) -> %s" % (megabytes, used, seconds, percent, "met" if percent < 1 else "NOT met"))
        return 0 if percent < 1 else 1
    finally:
        if maker:
            maker.kill()
            maker.wait()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main(sys.argv))
