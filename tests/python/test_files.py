"""Files through the real codecs: formats by extension, Unicode names, missing files."""
import os
import pathlib

import numpy as np
import pytest

from kelto_imageproc import Image, KeltoError

from conftest import SAMPLE, picture


def opaque_picture():
    array = picture(23, 11)
    array[..., 3] = 255
    return array


# file name, how it is passed, the file's first bytes, whether pixels come back exactly
FILES = [
    ("plain.bmp", str, b"BM", True),
    ("plain.png", pathlib.Path, b"\x89PNG", True),
    ("Grüße.tif", str, b"II*\0", True),
    ("日本語の名前.gif", pathlib.Path, b"GIF8", False),
    ("emoji 🙂 name.webp", str, b"RIFF", False),
    ("photo é.JPG", os.fsencode, b"\xff\xd8\xff", False),
]


@pytest.mark.parametrize("name, as_path, magic, exact", FILES)
def test_save_and_open_by_extension_with_unicode_names(tmp_path, name, as_path, magic, exact):
    array = opaque_picture()
    target = tmp_path / name
    Image.from_numpy(array).save(as_path(str(target)))
    assert os.listdir(tmp_path) == [name]  # the library wrote exactly this name
    assert target.read_bytes().startswith(magic)
    loaded = Image.open(as_path(str(target)), bits=32)
    assert (loaded.width, loaded.height, loaded.bit_count) == (23, 11, 32)
    back = loaded.to_numpy()
    if exact:
        assert np.array_equal(back, array)
    else:
        assert np.abs(back.astype(int) - array).mean() < 60


def test_format_argument_overrides_the_extension(tmp_path):
    target = tmp_path / "picture.data"
    Image.from_numpy(opaque_picture()).save(target, format="PNG")
    assert target.read_bytes().startswith(b"\x89PNG")


def test_png_keeps_alpha_and_open_keeps_the_files_depth(tmp_path):
    array = picture(7, 5)
    Image.from_numpy(array).save(tmp_path / "a.png")
    assert np.array_equal(Image.open(tmp_path / "a.png").to_numpy(), array)
    rgb = Image.open(SAMPLE)
    assert (rgb.width, rgb.height, rgb.bit_count) == (512, 512, 24)
    assert rgb.to_numpy().shape == (512, 512, 3)


@pytest.mark.parametrize("call, error, message", [
    (lambda d: Image.open(d / "missing.png"), FileNotFoundError, "missing.png"),
    (lambda d: Image.open(str(d / "nowhere" / "é.png")), FileNotFoundError, "é.png"),
    (lambda d: Image.open(d), KeltoError, "open: file"),
    (lambda d: Image.open(d / "not-a-picture.png"), KeltoError, "open: file"),
    (lambda d: Image.open("bad\0name.png"), ValueError, "open: path"),
    (lambda d: Image.open(os.fsdecode(b"\xff.png")), ValueError, "has no UTF-16 form"),
    (lambda d: Image.open(d / "a.png", bits=8), ValueError, "open: bits"),
    (lambda d: Image.new(2, 2).save(d / "a.xyz"), ValueError, "save: format 'xyz'"),
    (lambda d: Image.new(2, 2).save(d / "none" / "a.png"), FileNotFoundError, "none"),
])
def test_file_errors_name_the_call_and_the_path(tmp_path, call, error, message):
    (tmp_path / "not-a-picture.png").write_bytes(b"\x89PNG but nothing more")
    with pytest.raises(error) as raised:
        call(tmp_path)
    assert message in str(raised.value)
