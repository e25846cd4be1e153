"""morvanta.render_file against morvanta-render, bit for bit, on WAV float
and FLAC 24-bit files; failures leave nothing at the output."""

import os
import subprocess

import numpy as np
import pytest
import soundfile

import morvanta
from conftest import music


def write(path, audio, subtype, rate=44100):
    soundfile.write(str(path), np.ascontiguousarray(audio.T), rate, subtype=subtype)
    return str(path)


def same_file_bits(a, b):
    x, rate_x = soundfile.read(a, dtype="float32", always_2d=True)
    y, rate_y = soundfile.read(b, dtype="float32", always_2d=True)
    return rate_x == rate_y and x.shape == y.shape and np.array_equal(x.view(np.uint32), y.view(np.uint32))


def tool_render(render_tool, source, target, *options):
    run = subprocess.run([render_tool, "--quiet", *options, source, target], capture_output=True, text=True)
    assert run.returncode == 0, run.stderr
    return run.stdout.strip()


def stats(line):
    """The summary without its speed, which depends on the run."""
    return line.split(": ", 1)[1].rsplit("; ", 1)[0]


@pytest.mark.parametrize("name, subtype, channels, rate, block, settings", [
    ("stereo.wav", "FLOAT", 2, 44100, 512, {}),
    ("mono.wav", "FLOAT", 1, 48000, 100, {"drive": 0.8, "oversample": 1.0}),
    ("stereo.flac", "PCM_24", 2, 96000, 4096, {"gain": 0.4, "lfo_rate": 0.9}),
    ("mono.flac", "PCM_24", 1, 22050, 1, {"oversample": 1.0}),
])
def test_render_file_equals_morvanta_render(tmp_path, render_tool, name, subtype, channels, rate, block, settings):
    frames = 20000 if block > 1 else 3000
    source = write(tmp_path / name, music(frames, channels=channels), subtype, rate)
    ours, theirs = str(tmp_path / ("ours-" + name)), str(tmp_path / ("theirs-" + name))
    line = morvanta.render_file(source, ours, block_size=block, **settings)
    options = ["--block", str(block)] + [f"--set={key}={value}" for key, value in settings.items()
                                          for key in [{"lfo_rate": "LFORate"}.get(key, key)]]
    expected = tool_render(render_tool, source, theirs, *options)
    assert same_file_bits(ours, theirs)
    assert soundfile.info(ours).subtype == soundfile.info(theirs).subtype
    assert line.startswith(ours + ": ") and stats(line) == stats(expected)


def test_render_file_takes_a_preset_then_the_settings(tmp_path, render_tool):
    preset = tmp_path / "hot.fxp"
    morvanta.Effect(44100, drive=0.7, lfo_depth=0.6, oversample=1.0).save_preset(preset)
    source = write(tmp_path / "in.wav", music(10000), "FLOAT")
    morvanta.render_file(source, tmp_path / "ours.wav", preset=preset, gain=0.5)
    tool_render(render_tool, source, str(tmp_path / "theirs.wav"), "--preset", str(preset), "--set", "Gain=0.5")
    assert same_file_bits(str(tmp_path / "ours.wav"), str(tmp_path / "theirs.wav"))


def test_failures_leave_the_output_as_it_was(tmp_path):
    good = write(tmp_path / "in.wav", music(1000), "FLOAT")
    (tmp_path / "three.wav").write_bytes(b"")
    write(tmp_path / "three.wav", np.zeros((3, 100), np.float32), "FLOAT")
    (tmp_path / "broken.wav").write_bytes(b"RIFF\x10\x00\x00\x00WAVEjunk")
    (tmp_path / "bad.fxp").write_bytes(b"CcnK")
    out = tmp_path / "out"
    out.mkdir()
    existing = out / "kept.wav"
    existing.write_bytes(b"old bytes")
    cases = [
        (lambda: morvanta.render_file(tmp_path / "missing.wav", existing), morvanta.RenderError, "missing.wav"),
        (lambda: morvanta.render_file(tmp_path / "broken.wav", existing), morvanta.RenderError, "broken.wav"),
        (lambda: morvanta.render_file(tmp_path / "three.wav", existing), morvanta.RenderError, "3 channels"),
        (lambda: morvanta.render_file(good, out / "x.mp3"), ValueError, "mp3"),
        (lambda: morvanta.render_file(good, tmp_path / "no" / "x.wav"), morvanta.RenderError, "cannot write"),
        (lambda: morvanta.render_file(good, existing, drive=3.0), ValueError, "from 0 to 1"),
        (lambda: morvanta.render_file(good, existing, warmth=0.5), ValueError, "warmth"),
        (lambda: morvanta.render_file(good, existing, block_size=0), ValueError, "block size"),
        (lambda: morvanta.render_file(good, existing, preset=tmp_path / "bad.fxp"), ValueError, "bad.fxp"),
    ]
    for call, error, words in cases:
        with pytest.raises(error, match=words):
            call()
        assert existing.read_bytes() == b"old bytes"
        assert sorted(os.listdir(out)) == ["kept.wav"]
