#!/usr/bin/env python3
# What the benchmarks that run the real program under Xvfb share: an X server of their own, a fresh data
# folder per launch, the program started through launch_watch (pinned to CPUS with taskset), pointer
# clicks at window points through xdotool, the program's log file read from where the last read ended,
# its processor time from /proc, and medians.
# Used by measure_visualiser.py and measure_playlists.py beside it.
import json
import os
import random
import shutil
import statistics
import subprocess
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
TICKS = os.sysconf("SC_CLK_TCK")


def built(path):
    if not os.access(path, os.X_OK):
        raise SystemExit(f"not built: {path} (scripts/build.sh)")
    return path


class XServer:
    """An Xvfb of its own, 1600x1000, stopped on exit."""

    def __init__(self):
        self.display = f":{random.randint(90, 490)}"
        self.process = subprocess.Popen(
            ["Xvfb", self.display, "-screen", "0", "1600x1000x24", "-nolisten", "tcp", "-noreset"],
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        for _ in range(100):
            if self.xdotool("getmouselocation", check=False).returncode == 0:
                return
            time.sleep(0.1)
        raise SystemExit("Xvfb did not start")

    def xdotool(self, *arguments, check=True):
        return subprocess.run(["xdotool", *arguments], env={**os.environ, "DISPLAY": self.display},
                              capture_output=True, text=True, check=check)

    def cpu_seconds(self):
        return process_cpu_seconds(self.process.pid)

    def stop(self):
        self.process.kill()
        self.process.wait()


def process_cpu_seconds(pid):
    """User and system time of every thread of the process so far, in seconds."""
    with open(f"/proc/{pid}/stat") as stat:
        fields = stat.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / TICKS


def write_storage(folder, values):
    """storage.json with each value stored as the program stores it: a JSON text under its key."""
    os.makedirs(folder, mode=0o700, exist_ok=True)
    with open(os.path.join(folder, "storage.json"), "w") as out:
        json.dump({key: json.dumps(value, separators=(",", ":")) for key, value in values.items()}, out)


class Program:
    """One launch of the program over a data folder, left running until stop()."""

    def __init__(self, x, binary, watch, data, log, cpus, sound=None, title="Tolvex"):
        self.x = x
        self.data = data
        self.log_path = os.path.join(data, "tolvex.log")
        self.log_offset = 0
        env = {**os.environ, "DISPLAY": x.display, "TOLVEX_DATA_DIR": data, "QT_QPA_PLATFORM": "xcb",
               "DBUS_SESSION_BUS_ADDRESS": "unix:path=/nonexistent", "TOLVEX_LOG": log,
               "SDL_AUDIODRIVER": "disk" if sound else "dummy"}
        if sound:
            env["SDL_DISKAUDIOFILE"] = sound
        command = [watch, title, binary]
        if cpus:
            command = ["taskset", "-c", cpus, *command]
        answer = subprocess.run(command, env=env, capture_output=True, text=True)
        if answer.returncode != 0:
            raise SystemExit(f"no window titled {title} appeared: {answer.stderr}")
        ms, pid = answer.stdout.split()
        self.start_ms = float(ms)
        self.pid = int(pid)
        self.window = None
        for _ in range(100):
            found = x.xdotool("search", "--onlyvisible", "--pid", str(self.pid), "--name", f"^{title}$", check=False)
            if found.stdout.strip():
                self.window = found.stdout.split()[0]
                break
            time.sleep(0.05)
        if self.window is None:
            raise SystemExit("the program's window was not found")

    def origin(self):
        shell = self.x.xdotool("getwindowgeometry", "--shell", self.window).stdout
        values = dict(line.split("=", 1) for line in shell.split())
        return int(values["X"]), int(values["Y"])

    def click(self, point):
        x, y = self.origin()
        self.x.xdotool("mousemove", str(x + point[0]), str(y + point[1]), "click", "1")

    def point_at(self, point):
        x, y = self.origin()
        self.x.xdotool("mousemove", str(x + point[0]), str(y + point[1]))

    def new_log_lines(self):
        """The lines the log gained since the last call."""
        try:
            with open(self.log_path, "rb") as log:
                log.seek(self.log_offset)
                text = log.read()
        except FileNotFoundError:
            return []
        end = text.rfind(b"\n") + 1
        self.log_offset += end
        return text[:end].decode("utf-8", "replace").splitlines()

    def wait_for_line(self, needle, timeout=30.0):
        """Waits until a new log line holds `needle`; gives the lines read meanwhile, that one last."""
        seen = []
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            for line in self.new_log_lines():
                seen.append(line)
                if needle in line:
                    return seen
            time.sleep(0.01)
        raise SystemExit(f"no log line with '{needle}' within {timeout} s")

    def cpu_seconds(self):
        return process_cpu_seconds(self.pid)

    def resident_mb(self):
        with open(f"/proc/{self.pid}/status") as status:
            for line in status:
                if line.startswith("VmRSS:"):
                    return int(line.split()[1]) / 1024
        return 0.0

    def stop(self):
        try:
            os.kill(self.pid, 15)
        except ProcessLookupError:
            return
        while os.path.exists(f"/proc/{self.pid}"):
            try:
                with open(f"/proc/{self.pid}/stat") as stat:
                    if stat.read().rsplit(")", 1)[1].split()[0] == "Z":
                        break
            except FileNotFoundError:
                break
            time.sleep(0.01)


def frames_in(lines):
    """Frames and milliseconds from the window's once-a-second 'presented N frames in M ms' lines."""
    frames = ms = 0
    for line in lines:
        if "framework::ui::frames" in line and "presented " in line and " frames in " in line:
            words = line.split("presented ", 1)[1].split()
            frames += int(words[0])
            ms += int(words[3])
    return frames, ms


def median(values):
    return statistics.median(values) if values else float("nan")


def spread(values):
    return f"{min(values):.2f}-{max(values):.2f}" if values else "-"


class WorkFolder:
    def __init__(self):
        self.path = tempfile.mkdtemp(prefix="tolvex-bench-")

    def fresh(self, name):
        folder = tempfile.mkdtemp(prefix=name + "-", dir=self.path)
        os.chmod(folder, 0o700)
        return folder

    def copy_of(self, kept, name):
        """A fresh folder holding what `kept` holds but its log, so a launch's log is its own."""
        folder = self.fresh(name)
        shutil.copytree(kept, folder, dirs_exist_ok=True)
        for log in ("tolvex.log", "tolvex.log.1"):
            if os.path.exists(os.path.join(folder, log)):
                os.remove(os.path.join(folder, log))
        return folder

    def remove(self):
        shutil.rmtree(self.path, ignore_errors=True)
