"""pip install . from the source tree into a virtual environment over
Debian's Python, without the network, as docs/python.md says."""

import shutil
import subprocess
import sys

import pytest

from conftest import ROOT


def test_pip_install_in_a_virtual_environment(tmp_path):
    if shutil.which("git") is None or not (ROOT / ".git").exists():
        pytest.skip("needs the source tree's git checkout to copy it")
    files = subprocess.run(["git", "ls-files", "-co", "--exclude-standard", "-z"], cwd=ROOT, check=True,
                           capture_output=True).stdout.decode().split("\0")
    source = tmp_path / "source"
    for name in filter(None, files):
        if (ROOT / name).is_file():
            (source / name).parent.mkdir(parents=True, exist_ok=True)
            shutil.copy2(ROOT / name, source / name)
    venv = tmp_path / "venv"
    subprocess.run([sys.executable, "-m", "venv", "--system-site-packages", str(venv)], check=True)
    install = subprocess.run([str(venv / "bin" / "pip"), "install", "--no-build-isolation", "--no-index", str(source)],
                             capture_output=True, text=True, cwd=tmp_path)
    assert install.returncode == 0, install.stdout[-3000:] + install.stderr[-3000:]
    check = subprocess.run([str(venv / "bin" / "python"), "-c",
                            "import morvanta, numpy; print(morvanta.__file__); "
                            "print(morvanta.Effect(44100).process(numpy.array([1, 0, 0, 0, -1, 0.5], 'f'))[0][0])"],
                           capture_output=True, text=True, cwd=tmp_path)
    assert check.returncode == 0, check.stderr
    where, first = check.stdout.split()
    assert where.startswith(str(venv)) and first == "0.5776518"
    batch = subprocess.run([str(venv / "bin" / "morvanta-batch"), "--help"], capture_output=True, text=True)
    assert batch.returncode == 0 and "--scheduler" in batch.stdout
