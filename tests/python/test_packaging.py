"""The package as people get it: installed by CMake, by pip, and the README's example."""
import os
import pathlib
import re
import shutil
import subprocess
import sys

import pytest

from conftest import SAMPLE, SOURCE_DIR

PROBE = ("import kelto_imageproc as k, kelto_imageproc._library as l;"
         "print(l.lib._name);"
         "print(k.Image.new(4, 3).filter('Invert').to_numpy()[0, 0].tolist())")


def clean_environment(**extra):
    environment = {k: v for k, v in os.environ.items()
                   if k not in ("KELTO_IMAGEPROC_LIBRARY", "PYTHONPATH", "LD_PRELOAD")}
    environment.update(extra)
    return environment


def installed_tree(tmp_path):
    reason = os.environ.get("KELTO_SKIP_INSTALL_TEST")
    if reason:
        pytest.skip(reason)
    build = os.environ.get("KELTO_BUILD_DIR")
    if not build:
        pytest.skip("KELTO_BUILD_DIR is not set (CTest sets it to the build folder)")
    prefix = tmp_path / "prefix"
    subprocess.run(["cmake", "--install", build, "--prefix", str(prefix)], check=True,
                   capture_output=True)
    return prefix


def test_cmake_install_places_the_package_beside_the_library(tmp_path):
    prefix = installed_tree(tmp_path)
    packages = [p.parent for p in prefix.rglob("kelto_imageproc/__init__.py")]
    assert len(packages) == 1
    done = subprocess.run([sys.executable, "-c", PROBE], check=True, capture_output=True,
                          text=True, cwd=tmp_path,
                          env=clean_environment(PYTHONPATH=str(packages[0].parent)))
    loaded, pixel = done.stdout.splitlines()
    assert pathlib.Path(loaded).resolve().parent.parent == prefix.resolve()
    assert pixel == "[255, 255, 255, 0]"


def test_pip_installs_the_package_into_a_virtual_environment(tmp_path):
    if os.environ.get("KELTO_SKIP_INSTALL_TEST"):
        pytest.skip(os.environ["KELTO_SKIP_INSTALL_TEST"])
    if not os.environ.get("KELTO_IMAGEPROC_LIBRARY"):
        pytest.skip("KELTO_IMAGEPROC_LIBRARY is not set (CTest points it at the built library)")
    venv = tmp_path / "venv"
    # The system's setuptools builds the package, so no package index is needed.
    subprocess.run([sys.executable, "-m", "venv", "--system-site-packages", str(venv)],
                   check=True, capture_output=True)
    python = venv / "bin" / "python"
    subprocess.run([str(python), "-m", "pip", "install", "--no-build-isolation", "--no-index",
                    "--no-deps", "--quiet", str(copy_of_package(tmp_path))],
                   check=True, capture_output=True)
    done = subprocess.run([str(python), "-c", PROBE], check=True, capture_output=True,
                          text=True, cwd=tmp_path,
                          env=clean_environment(
                              KELTO_IMAGEPROC_LIBRARY=os.environ["KELTO_IMAGEPROC_LIBRARY"]))
    assert done.stdout.splitlines()[1] == "[255, 255, 255, 0]"
    assert list(venv.rglob("site-packages/kelto_imageproc/image.py"))


def copy_of_package(tmp_path):
    # pip builds in the folder it is given; a copy keeps the source tree clean.
    target = tmp_path / "source"
    shutil.copytree(SOURCE_DIR / "python", target,
                    ignore=shutil.ignore_patterns("__pycache__", "build", "*.egg-info"))
    return target


def test_readme_example_runs(tmp_path):
    readme = (SOURCE_DIR / "README.md").read_text(encoding="utf-8")
    example = re.search(r"## From Python.*?```python\n(.*?)```", readme, re.S).group(1)
    (tmp_path / "samples").mkdir()
    shutil.copy(SAMPLE, tmp_path / "samples")
    environment = dict(os.environ, PYTHONPATH=str(SOURCE_DIR / "python"))
    subprocess.run([sys.executable, "-c", example], check=True, cwd=tmp_path, env=environment)
    assert (tmp_path / "soft.png").read_bytes().startswith(b"\x89PNG")


@pytest.mark.parametrize("library, message", [
    ("/nonexistent/libKelto_ImageProc.so.1", "no such file"),
    ("libc.so.6", "lacks DICreate: not this library"),
])
def test_a_library_that_cannot_serve_is_reported(tmp_path, library, message):
    done = subprocess.run([sys.executable, "-c", "import kelto_imageproc"], capture_output=True,
                          text=True, cwd=tmp_path,
                          env=clean_environment(KELTO_IMAGEPROC_LIBRARY=library,
                                                PYTHONPATH=str(SOURCE_DIR / "python")))
    assert done.returncode != 0
    assert "kelto_imageproc cannot load the library; tried: " + library in done.stderr
    assert message in done.stderr
