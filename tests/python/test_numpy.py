"""numpy arrays in and out: channel orders, stored layout, views and copies."""
import ctypes
import gc

import numpy as np
import pytest

from kelto_imageproc import Image, KeltoError
from kelto_imageproc._library import lib

from conftest import picture, stored

# Shapes that cross the 16-row conversion blocks and give padded rows; the
# largest is converted in two halves on two threads, into huge pages.
ROUND_TRIPS = [
    ("rgba", (35, 21, 4)),
    ("rgba", (1025, 1024, 4)),
    ("bgra", (35, 21, 4)),
    ("rgb", (17, 5, 3)),
    ("bgr", (3, 6, 3)),
    ("rgba", (1, 1, 4)),
    ("rgba", (0, 0, 4)),
    ("rgba", (19, 7)),
]


@pytest.mark.parametrize("order, shape", ROUND_TRIPS)
def test_round_trip_keeps_every_byte_and_stores_rows_bottom_up(order, shape):
    array = picture(shape[1], shape[0], shape[2] if len(shape) == 3 else 1)
    array = array.reshape(shape)
    image = Image.from_numpy(array, order=order)
    assert (image.width, image.height) == (shape[1], shape[0])
    assert image.bit_count == (8 * shape[2] if len(shape) == 3 else 8)
    back = image.to_numpy(order=order)
    assert back.dtype == np.uint8 and back.shape == shape
    assert np.array_equal(back, array)
    if order == "rgba":
        assert np.array_equal(np.asarray(image), array)

    # The stored layout, read through C: row y from the top at (height-1-y) * pitch,
    # blue first unless the array was already in that order.
    width, height, bits, data = stored(image._pointer)
    if width and height:
        pitch = lib.DIGetPitch(image._pointer)
        raw = np.frombuffer(data, np.uint8).reshape(height, pitch)[::-1]
        channels = bits // 8
        pixels = raw[:, :width * channels].reshape(height, width, channels)
        if channels == 1:
            assert np.array_equal(pixels[..., 0], array)
        else:
            expected = array if order.startswith("bgr") else array[..., [2, 1, 0, 3][:channels]]
            assert np.array_equal(pixels, expected)


@pytest.mark.parametrize("layout", ["sliced", "fortran", "reversed"])
def test_arrays_of_any_strides_are_taken(layout):
    base = picture(40, 33)
    array = {"sliced": base[:, ::2], "fortran": np.asfortranarray(base),
             "reversed": base[::-1, ::-1]}[layout]
    assert np.array_equal(Image.from_numpy(array).to_numpy(), array)


def test_stored_order_of_a_32_bit_image_is_a_view_of_its_rows():
    image = Image.from_numpy(picture(9, 7))
    view = image.to_numpy(order="bgra")
    top_row = lib.DIGetBits(image._pointer) + 6 * lib.DIGetPitch(image._pointer)
    assert view.__array_interface__["data"][0] == top_row
    view[0, 0] = (1, 2, 3, 4)
    assert ctypes.string_at(top_row, 4) == bytes([1, 2, 3, 4])
    image.fill(0x80FF2010)
    assert view[6, 8].tolist() == [0x10, 0x20, 0xFF, 0x80]
    # Every other case is a copy.
    copy = image.to_numpy()
    copy[0, 0] = 0
    assert view[0, 0].tolist() == [0x10, 0x20, 0xFF, 0x80]


def test_a_view_keeps_the_pixels_after_the_image_is_closed():
    array = picture(16, 16)
    with Image.from_numpy(array) as image:
        view = image.to_numpy(order="bgra")
    with pytest.raises(ValueError, match="closed"):
        image.width
    del image
    gc.collect()
    for _ in range(20):  # reuse of freed memory would show up here
        Image.from_numpy(np.zeros((16, 16, 4), np.uint8))
    assert np.array_equal(view, array[..., [2, 1, 0, 3]])


@pytest.mark.parametrize("bits, rows, expected", [
    (1, [0b10110000], [1, 0, 1, 1]),
    (4, [0x3A, 0xF0], [3, 10, 15]),
    (8, [7, 200, 0], [7, 200, 0]),
])
def test_indexed_images_give_their_colour_indices(bits, rows, expected):
    image = Image.new(len(expected), 2, bits)
    base = lib.DIGetBits(image._pointer)
    pitch = lib.DIGetPitch(image._pointer)
    ctypes.memmove(base + pitch, bytes(rows), len(rows))  # stored row 1 is the top row
    indices = image.to_numpy()
    assert indices.shape == (2, len(expected))
    assert indices[0].tolist() == expected and indices[1].tolist() == [0] * len(expected)


def test_indexed_array_with_palette_survives_a_bmp_file(tmp_path):
    indices = np.array([[0, 1, 2], [2, 1, 0]], np.uint8)
    palette = [(255, 0, 0), (0, 128, 0), (10, 20, 30)]
    Image.from_numpy(indices, palette=palette).save(tmp_path / "p.bmp")
    loaded = Image.open(tmp_path / "p.bmp")
    assert loaded.bit_count == 8
    assert np.array_equal(loaded.to_numpy(), indices)
    assert loaded.palette[:3, :3].tolist() == [list(c) for c in palette]
    colours = loaded.convert(32).to_numpy()
    assert colours[0, 0, :3].tolist() == [255, 0, 0] and colours[1, 0, :3].tolist() == [10, 20, 30]


def test_default_palette_is_a_grey_ramp():
    image = Image.from_numpy(np.array([[0, 77, 255]], np.uint8))
    assert image.convert(32).to_numpy()[0, :, :3].tolist() == [[0] * 3, [77] * 3, [255] * 3]


@pytest.mark.parametrize("array, order, error, message", [
    (np.zeros((4, 4, 4), np.float32), "rgba", TypeError, "from_numpy: array of float32"),
    (np.zeros((4, 4, 2), np.uint8), "rgba", ValueError, "from_numpy: shape (4, 4, 2)"),
    (np.zeros(4, np.uint8), "rgba", ValueError, "from_numpy: shape (4,)"),
    (np.zeros((4, 4, 4), np.uint8), "argb", ValueError, "from_numpy: order 'argb'"),
])
def test_arrays_the_library_cannot_hold_are_refused(array, order, error, message):
    with pytest.raises(error) as raised:
        Image.from_numpy(array, order=order)
    assert message in str(raised.value)


def test_a_size_the_library_refuses_names_it():
    # 40000 x 20000 at 32 bits is past the library's buffer limit; the array is
    # a broadcast view, so no memory backs it.
    huge = np.broadcast_to(np.zeros(4, np.uint8), (20000, 40000, 4))
    with pytest.raises(KeltoError, match=r"from_numpy: size 40000x20000 refused"):
        Image.from_numpy(huge)
