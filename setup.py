"""The extension morvanta._engine, built by the project's CMake for the
interpreter that runs this (see pyproject.toml)."""

import os
import pathlib
import re
import shutil
import subprocess
import sys

from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext

ROOT = pathlib.Path(__file__).resolve().parent


class CMakeBuild(build_ext):
    def build_extension(self, extension):
        build = pathlib.Path(self.build_temp).resolve() / "cmake"
        build.mkdir(parents=True, exist_ok=True)
        subprocess.run(["cmake", "-S", str(ROOT), "-B", str(build), "-DCMAKE_BUILD_TYPE=Release",
                        "-DMORVANTA_BUILD_TESTS=OFF", "-DMORVANTA_BUILD_LV2=OFF", "-DMORVANTA_BUILD_VST3=OFF",
                        f"-DMORVANTA_PYTHON={sys.executable}"], check=True)
        jobs = os.environ.get("CMAKE_BUILD_PARALLEL_LEVEL", str(min(os.cpu_count() or 1, 6)))
        subprocess.run(["cmake", "--build", str(build), "--target", "morvanta-python", "-j", jobs], check=True)
        built = next((build / "python" / "morvanta").glob("_engine*.so"))
        target = pathlib.Path(self.get_ext_fullpath(extension.name))
        target.parent.mkdir(parents=True, exist_ok=True)
        shutil.copyfile(built, target)


version = re.search(r"project\(Morvanta VERSION ([0-9.]+)", (ROOT / "CMakeLists.txt").read_text()).group(1)
setup(version=version, ext_modules=[Extension("morvanta._engine", sources=[])], cmdclass={"build_ext": CMakeBuild})
