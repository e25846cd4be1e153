"""The Python module's rows of scripts/bench:

  1. ns per stereo frame of Effect.process at 512-frame blocks (the array
     in, a new array out) against Morvanta.so through its entry point, as
     morvanta-bench-host measures it on the same CPU;
  2. four threads with an instance each against one alone (the interpreter's
     lock is released while processing);
  3. files per second of morvanta.batch.render with 4 workers against 1.

usage: module_bench.py BUILD [--quick]   (BUILD: a build tree with python/ and Morvanta.so)
"""

import os
import re
import statistics
import subprocess
import sys
import tempfile
import threading
import time

import numpy as np

build = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build/release")
quick = "--quick" in sys.argv[2:]
sys.path.insert(0, os.path.join(build, "python"))
os.environ["PYTHONPATH"] = os.pathsep.join(filter(None, [os.path.join(build, "python"), os.environ.get("PYTHONPATH")]))
import morvanta  # noqa: E402
import morvanta.batch  # noqa: E402

RATE = 44100


def music(frames, seed=1):
    rng = np.random.default_rng(seed)
    t = np.arange(frames) / RATE
    return (0.5 * np.sin(2 * np.pi * 55.0 * t) + 0.3 * rng.standard_normal((2, frames))).astype(np.float32)


def bench_noise(frames):
    """morvanta-bench-host's noise: its generator and seeds, amplitude 0.5."""
    out = np.empty((2, frames), dtype=np.float32)
    for channel, seed in enumerate((0x9E3779B97F4A7C15, 0xD1B54A32D192ED03)):
        state = seed
        values = []
        for _ in range(1 << 16):
            state = (state * 6364136223846793005 + 1442695040888963407) % (1 << 64)
            values.append(0.5 * ((state >> 11) * (2.0 / 9007199254740992.0) - 1.0))
        out[channel] = np.resize(np.array(values, dtype=np.float64), frames).astype(np.float32)
    return out


def median_ns_per_frame(run, frames, repeats):
    times = []
    for _ in range(repeats):
        start = time.perf_counter_ns()
        run()
        times.append((time.perf_counter_ns() - start) / frames)
    return statistics.median(times)


def bench_host_figure(cpu, path):
    host = os.path.join(build, "bench", "morvanta-bench-host")
    out = subprocess.run(["taskset", "-c", str(cpu), host, "--quick", os.path.join(build, "Morvanta.so")],
                         capture_output=True, text=True, check=True).stdout
    for line in out.splitlines():
        if re.match(rf"{path}\s+noise\s+512\s*\|", line):
            return float(line.split("|")[1].split()[0])
    raise RuntimeError(f"morvanta-bench-host printed no row for {path} noise 512")


def module_rows():
    cpu = sorted(os.sched_getaffinity(0))[-1]
    os.sched_setaffinity(0, {cpu})
    frames = 1 << 17
    audio = bench_noise(frames)
    rows = []
    for path, oversample in (("direct", 0.25), ("oversampled", 1.0)):
        effect = morvanta.Effect(RATE, oversample=oversample)
        effect.process(audio)  # warm
        ours = median_ns_per_frame(lambda: effect.process(audio, block_size=512), frames, 9 if quick else 25)
        theirs = bench_host_figure(cpu, path)
        rows.append((f"{path}, 512-frame blocks, ns/frame", f"{ours:.2f}", f"{theirs:.2f}", f"{ours / theirs:.3f}"))
    os.sched_setaffinity(0, set(range(os.cpu_count())))
    return rows


def thread_rows():
    chunk = music(RATE)
    calls = 20 if quick else 60

    def work(spent, i):
        effect = morvanta.Effect(RATE, drive=0.6)
        start = time.perf_counter()
        for _ in range(calls):
            effect.process(chunk)
        spent[i] = time.perf_counter() - start

    alone = [0.0]
    work(alone, 0)
    work(alone, 0)
    spent = [0.0] * 4
    threads = [threading.Thread(target=work, args=(spent, i)) for i in range(4)]
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join()
    return [("4 threads, an instance each, 1 s arrays: the slowest one's speed / one alone",
             f"{alone[0] / max(spent):.2f}")]


def batch_rows():
    count, seconds = (8, 5) if quick else (24, 10)
    rows = []
    with tempfile.TemporaryDirectory() as folder:
        inputs = []
        import soundfile
        for i in range(count):
            path = os.path.join(folder, f"in{i:02d}.wav")
            soundfile.write(path, music(RATE * seconds, i).T, RATE, subtype="FLOAT")
            inputs.append(path)
        rate = {}
        for workers in (1, 4):
            out = os.path.join(folder, f"out{workers}")
            os.mkdir(out)
            import distributed
            with distributed.LocalCluster(n_workers=workers, threads_per_worker=1, processes=True,
                                          dashboard_address=None) as cluster, distributed.Client(cluster) as client:
                client.run(lambda: __import__("morvanta"))
                start = time.perf_counter()
                results = morvanta.batch.render(inputs, out, client, oversample=1.0)
                rate[workers] = count / (time.perf_counter() - start)
            assert all(r.error is None for r in results)
        rows.append((f"{count} files of {seconds} s, oversampled: files/s with 1 worker", f"{rate[1]:.2f}"))
        rows.append(("files/s with 4 workers", f"{rate[4]:.2f}"))
        rows.append(("4 workers / 1", f"{rate[4] / rate[1]:.2f}"))
    return rows


def main():
    print("The Python module (morvanta), in the process of /usr/bin/python3:")
    print()
    print("| row | module | VST 2.x entry point | module / VST 2.x |")
    print("|---|---|---|---|")
    for row in module_rows():
        print("| " + " | ".join(row) + " |")
    print()
    print("| row | figure |")
    print("|---|---|")
    for row in thread_rows() + batch_rows():
        print("| " + " | ".join(row) + " |")


if __name__ == "__main__":
    main()
