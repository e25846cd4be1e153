"""The build under test: MORVANTA_BUILD_DIR (default build/release), whose
python/ holds the package morvanta, beside Morvanta.so and morvanta-render."""

import os
import pathlib
import sys

import numpy as np
import pytest

ROOT = pathlib.Path(__file__).resolve().parents[2]
BUILD = pathlib.Path(os.environ.get("MORVANTA_BUILD_DIR", ROOT / "build" / "release")).resolve()
PYTHON_DIR = BUILD / "python"
sys.path.insert(0, str(PYTHON_DIR))
sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))


@pytest.fixture(scope="session")
def plugin_path():
    return str(BUILD / "Morvanta.so")


@pytest.fixture(scope="session")
def render_tool():
    return str(BUILD / "morvanta-render")


@pytest.fixture(scope="session")
def python_env():
    """The environment of a process that imports this build's morvanta."""
    env = dict(os.environ)
    env["PYTHONPATH"] = os.pathsep.join(filter(None, [str(PYTHON_DIR), env.get("PYTHONPATH")]))
    return env


def music(frames, seed=1, channels=2):
    """Noise bursts over a low sine, loud enough to drive the saturator."""
    rng = np.random.default_rng(seed)
    t = np.arange(frames) / 44100.0
    tone = 0.5 * np.sin(2 * np.pi * 55.0 * t)
    bursts = rng.standard_normal((channels, frames)) * (rng.random((channels, frames // 4096 + 1)) > 0.5).repeat(
        4096, axis=1)[:, :frames]
    return (tone + 0.4 * bursts).astype(np.float32)
