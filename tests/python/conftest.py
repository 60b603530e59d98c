"""Shared pieces of the Python package's tests: raw C calls beside the package.

CTest sets KELTO_IMAGEPROC_LIBRARY to the freshly built library and PYTHONPATH
to the package's folder; run by hand, the package is taken from the source tree.
"""
import contextlib
import ctypes
import os
import pathlib
import sys

import numpy as np
import pytest

SOURCE_DIR = pathlib.Path(os.environ.get("KELTO_TEST_SOURCE_DIR",
                                         pathlib.Path(__file__).resolve().parents[2]))
sys.path.insert(0, str(SOURCE_DIR / "python"))

import kelto_imageproc  # noqa: E402
from kelto_imageproc._library import lib  # noqa: E402

SAMPLE = SOURCE_DIR / "samples" / "astronaut.jpg"


@contextlib.contextmanager
def c_image():
    """A DibImage made and destroyed by direct C calls."""
    pointer = lib.DICreate()
    try:
        yield pointer
    finally:
        lib.DIDestroy(pointer)


def c_copy_of(image):
    """A C-owned copy of a package image, for running the same call in C."""
    pointer = lib.DICreate()
    assert lib.DICopyImage(pointer, image._pointer) == 1
    return pointer


def stored(pointer):
    """(width, height, bit count, pixel bytes) of an image, read through C."""
    size = lib.DIGetDataSize(pointer)
    bits = lib.DIGetBits(pointer)
    data = ctypes.string_at(bits, size) if bits and size else b""
    return (lib.DIGetWidth(pointer), lib.DIGetHeight(pointer), lib.DIGetBitCount(pointer),
            data)


def utf16(text):
    return text.encode("utf-16-le") + b"\0\0"


def picture(width, height, channels=4, seed=1):
    """A reproducible uint8 picture with every channel value and varied alpha."""
    return np.random.default_rng(seed).integers(0, 256, (height, width, channels),
                                                dtype=np.uint8)


def seed_rand(seed=7):
    """The C library's rand() is the one effect input outside the request."""
    ctypes.CDLL(None).srand(seed)


@pytest.fixture
def sample32():
    return kelto_imageproc.Image.open(SAMPLE, bits=32)
