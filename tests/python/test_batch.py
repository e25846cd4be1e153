"""morvanta.batch and morvanta-batch on Dask clusters: an embedded
LocalCluster, a real scheduler and workers on 127.0.0.1, a worker killed
during a batch, a bad file among good ones; every output equal to
morvanta-render's."""

import os
import signal
import socket
import subprocess
import sys
import threading
import time

import numpy as np
import pytest
import soundfile

import morvanta.batch
from conftest import PYTHON_DIR, music

distributed = pytest.importorskip("distributed")


def make_inputs(folder, count, frames=8000):
    folder.mkdir()
    paths = []
    for i in range(count):
        flac = i % 3 == 2
        path = folder / (f"take{i:02d}." + ("flac" if flac else "wav"))
        soundfile.write(str(path), music(frames, seed=100 + i, channels=1 + i % 2).T, 44100,
                        subtype="PCM_24" if flac else "FLOAT")
        paths.append(str(path))
    return paths


def tool_outputs(render_tool, inputs, folder, *options):
    folder.mkdir()
    run = subprocess.run([render_tool, "--quiet", "--output-dir", str(folder), *options, *inputs],
                         capture_output=True, text=True)
    assert run.returncode == 0, run.stderr
    return folder


def same_file_bits(a, b):
    x, y = soundfile.read(str(a), dtype="float32"), soundfile.read(str(b), dtype="float32")
    return x[1] == y[1] and x[0].shape == y[0].shape and np.array_equal(x[0].view(np.uint32), y[0].view(np.uint32))


def assert_same_outputs(ours, theirs, inputs):
    assert sorted(os.listdir(ours)) == sorted(os.path.basename(p) for p in inputs)
    for path in inputs:
        name = os.path.basename(path)
        assert same_file_bits(ours / name, theirs / name), name


def free_port():
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


def test_local_cluster_of_three_workers_renders_24_files(tmp_path, render_tool):
    inputs = make_inputs(tmp_path / "dry", 24)
    expected = tool_outputs(render_tool, inputs, tmp_path / "theirs", "--set", "Drive=0.6", "--block", "300")
    (tmp_path / "ours").mkdir()
    seen = []
    results = morvanta.batch.render(inputs, tmp_path / "ours", workers=3, block_size=300, drive=0.6,
                                    on_result=seen.append)
    assert [r.error for r in results] == [None] * 24
    assert seen == results and [r.input for r in results] == inputs
    assert all(r.line.startswith(os.path.join(str(tmp_path / "ours"), os.path.basename(r.input)) + ": ")
               for r in results)
    assert_same_outputs(tmp_path / "ours", expected, inputs)


@pytest.fixture
def dask_cluster(tmp_path, python_env):
    """A dask scheduler and two dask worker processes on 127.0.0.1."""
    address = f"tcp://127.0.0.1:{free_port()}"
    common = ["--no-dashboard"]
    processes = [subprocess.Popen(["/usr/bin/dask", "scheduler", "--host", "127.0.0.1", "--port",
                                   address.rsplit(":", 1)[1], *common], env=python_env,
                                  stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)]
    try:
        with distributed.Client(address, timeout=60) as client:
            for _ in range(2):
                processes.append(subprocess.Popen(["/usr/bin/dask", "worker", address, "--nthreads", "1",
                                                   "--nworkers", "1", *common], env=python_env,
                                                  stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
            client.wait_for_workers(2, timeout=60)
        yield address
    finally:
        for process in reversed(processes):
            process.terminate()
        for process in processes:
            try:
                process.wait(timeout=20)
            except subprocess.TimeoutExpired:
                process.kill()


def batch_command(*arguments):
    return [sys.executable, str(PYTHON_DIR / "morvanta-batch"), *arguments]


def test_morvanta_batch_on_a_running_scheduler(tmp_path, render_tool, dask_cluster, python_env):
    inputs = make_inputs(tmp_path / "dry", 6)
    preset = tmp_path / "hot.fxp"
    morvanta.Effect(44100, drive=0.7, oversample=1.0).save_preset(preset)
    expected = tool_outputs(render_tool, inputs, tmp_path / "theirs", "--preset", str(preset), "--set", "Gain=0.6")
    (tmp_path / "ours").mkdir()
    run = subprocess.run(batch_command("--scheduler", dask_cluster, "--output-dir", str(tmp_path / "ours"),
                                       "--preset", str(preset), "--set", "gain=0.6", *inputs),
                         capture_output=True, text=True, env=python_env, timeout=300)
    assert run.returncode == 0, run.stderr
    lines = run.stdout.splitlines()
    assert [line.split(": ", 1)[0] for line in lines] == [str(tmp_path / "ours" / os.path.basename(p))
                                                           for p in inputs]
    assert_same_outputs(tmp_path / "ours", expected, inputs)


def test_a_killed_worker_s_files_render_again_elsewhere(tmp_path, render_tool):
    # Long enough files on the slow path that the kill comes mid-render.
    inputs = make_inputs(tmp_path / "dry", 8, frames=44100 * 4)
    expected = tool_outputs(render_tool, inputs, tmp_path / "theirs", "--set", "Oversample=1", "--block", "64")
    ours = tmp_path / "ours"
    ours.mkdir()
    with distributed.LocalCluster(n_workers=2, threads_per_worker=1, processes=True, dashboard_address=None) as cluster, \
            distributed.Client(cluster) as client:
        outcome = {}
        batch = threading.Thread(target=lambda: outcome.update(results=morvanta.batch.render(
            inputs, ours, client, block_size=64, oversample=1.0)))
        batch.start()
        killed = None
        deadline = time.monotonic() + 120
        while killed is None and time.monotonic() < deadline:
            busy = [worker for worker, keys in client.processing().items() if keys]
            if busy:
                pids = client.run(os.getpid, workers=busy[:1])
                killed = next(iter(pids.values()))
                time.sleep(0.05)  # into the file
                os.kill(killed, signal.SIGKILL)
            time.sleep(0.01)
        batch.join(timeout=300)
    assert killed is not None
    assert [r.error for r in outcome["results"]] == [None] * len(inputs)
    assert_same_outputs(ours, expected, inputs)


def test_a_bad_file_among_good_ones(tmp_path, render_tool, python_env):
    inputs = make_inputs(tmp_path / "dry", 4)
    bad = tmp_path / "dry" / "broken.wav"
    bad.write_bytes(b"RIFF\x10\x00\x00\x00WAVEjunk")
    expected = tool_outputs(render_tool, inputs, tmp_path / "theirs")
    ours = tmp_path / "ours"
    ours.mkdir()
    (ours / "broken.wav").write_bytes(b"kept")
    run = subprocess.run(batch_command("--workers", "2", "--output-dir", str(ours), inputs[0], str(bad), *inputs[1:]),
                         capture_output=True, text=True, env=python_env, timeout=300)
    assert run.returncode == 1
    assert "broken.wav" in run.stderr and run.stderr.count("morvanta-batch: ") == 1
    assert len(run.stdout.splitlines()) == 4
    assert (ours / "broken.wav").read_bytes() == b"kept"
    (ours / "broken.wav").unlink()
    assert_same_outputs(ours, expected, inputs)


@pytest.mark.parametrize("arguments, status, words", [
    (["--set", "drive=2"], 2, "from 0 to 1"),
    (["--set", "drive"], 2, "NAME=VALUE"),
    (["--block", "0"], 2, "--block"),
    (["--set", "warmth=0.5"], 1, "warmth"),
    (["--preset", "/nonexistent.fxp"], 1, "nonexistent.fxp"),
])
def test_a_wrong_command_line_renders_nothing(tmp_path, python_env, arguments, status, words):
    inputs = make_inputs(tmp_path / "dry", 1, frames=100)
    (tmp_path / "out").mkdir()
    run = subprocess.run(batch_command("--output-dir", str(tmp_path / "out"), *arguments, *inputs),
                         capture_output=True, text=True, env=python_env, timeout=120)
    assert run.returncode == status and words in run.stderr
    assert os.listdir(tmp_path / "out") == []
