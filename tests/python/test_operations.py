"""Geometry and compositing: each method gives the bytes of the C calls it stands for."""
import ctypes

import numpy as np
import pytest

from kelto_imageproc import Image, KeltoError
from kelto_imageproc._library import Point, lib

from conftest import c_copy_of, picture, stored


def c_into_new(work):
    """Runs work(destination) on a fresh C image and returns its stored bytes."""
    destination = lib.DICreate()
    try:
        assert work(destination) == 1
        return stored(destination)
    finally:
        lib.DIDestroy(destination)


def quad(*points):
    return (Point * 4)(*(Point(x, y) for x, y in points))


QUAD = [(3, 1), (40, 6), (35, 30), (1, 25)]

# what, the package call, the C calls on a C copy of the same source
DERIVED = [
    ("copy", lambda im: im.copy(), lambda d, s: lib.DICopyImage(d, s)),
    ("resize nearest", lambda im: im.resize(50, 13, mode="nearest"),
     lambda d, s: lib.DISetContent(d, 50, 13, 32) and lib.DIImageResize(d, s, 1)),
    ("resize bilinear", lambda im: im.resize(13, 50),
     lambda d, s: lib.DISetContent(d, 13, 50, 32) and lib.DIImageResize(d, s, 0)),
    ("resize bicubic", lambda im: im.resize(61, 45, mode="bicubic"),
     lambda d, s: lib.DISetContent(d, 61, 45, 32) and lib.DIImageResize(d, s, 3)),
    ("rotate", lambda im: im.rotate(30), lambda d, s: lib.DIRotate(d, s, 30)),
    ("rotate smooth", lambda im: im.rotate(-100, smooth=True),
     lambda d, s: lib.DIRotateSmooth(d, s, -100)),
    ("transform", lambda im: im.transform(QUAD),
     lambda d, s: lib.DISetContent(d, 41, 31, 32) and
     lib.DITransform(d, s, quad(*QUAD), 0, 0, -1, -1, 0)),
    ("transform smooth, part of the source, larger canvas",
     lambda im: im.transform(QUAD, size=(60, 50), source=(4, 2, 20, 15), smooth=True),
     lambda d, s: lib.DISetContent(d, 60, 50, 32) and
     lib.DITransform(d, s, quad(*QUAD), 4, 2, 20, 15, 1)),
]


@pytest.fixture(scope="module")
def source():
    return Image.from_numpy(picture(37, 29))


@pytest.mark.parametrize("what, ours, theirs", DERIVED, ids=[d[0] for d in DERIVED])
def test_derived_images_are_the_c_results(source, what, ours, theirs):
    c_source = c_copy_of(source)
    try:
        expected = c_into_new(lambda d: theirs(d, c_source))
    finally:
        lib.DIDestroy(c_source)
    result = ours(source)
    assert stored(result._pointer) == expected
    assert stored(source._pointer)[3] == picture(37, 29)[::-1, :, [2, 1, 0, 3]].tobytes()


def test_thumbnail_is_the_c_thumbnail(source):
    pointer = lib.DICreateThumbnail(source._pointer, 11, 9)
    try:
        expected = stored(pointer)
    finally:
        lib.DIDestroy(pointer)
    assert stored(source.thumbnail(11, 9)._pointer) == expected


# what, the in-place package call on the destination, the C call
IN_PLACE = [
    ("blend", lambda d, s: d.blend(s, 5, -3, opacity=60),
     lambda d, s: lib.DIAlphaBlend(d, s, 5, -3, -1, -1, 0, 0, 60)),
    ("merge", lambda d, s: d.merge(s, -2, 4, source_opacity=80, opacity=50),
     lambda d, s: lib.DIMergeImage(d, s, -2, 4, -1, -1, 0, 0, 80, 50)),
    ("fill", lambda d, s: d.fill((0x12, 0x34, 0x56, 0x78)),
     lambda d, s: lib.DIFillColor32(d, 0x78123456)),
    ("fill a rectangle", lambda d, s: d.fill(0x80FF0000, rect=(3, 4, 10, 5)),
     lambda d, s: lib.DIFillColor32Ex(d, 0x80FF0000, 3, 4, 10, 5)),
]


@pytest.mark.parametrize("what, ours, theirs", IN_PLACE, ids=[i[0] for i in IN_PLACE])
def test_compositing_changes_this_image_as_the_c_call_does(what, ours, theirs):
    destination = Image.from_numpy(picture(30, 20, seed=2))
    overlay = Image.from_numpy(picture(16, 12, seed=3))
    c_destination, c_overlay = c_copy_of(destination), c_copy_of(overlay)
    try:
        assert theirs(c_destination, c_overlay) == 1
        expected = stored(c_destination)
    finally:
        lib.DIDestroy(c_destination)
        lib.DIDestroy(c_overlay)
    before = stored(destination._pointer)
    assert ours(destination, overlay) is destination
    assert stored(destination._pointer) == expected != before


def test_an_image_converted_from_16_bits_gives_its_colours():
    image = Image.new(2, 1, 16)
    ctypes.memmove(lib.DIGetBits(image._pointer), bytes([0x00, 0x7C, 0x1F, 0x00]), 4)
    colours = image.to_numpy()
    assert colours.shape == (1, 2, 3)
    red, blue = colours[0].tolist()
    assert red[0] >= 248 and red[1:] == [0, 0] and blue[:2] == [0, 0] and blue[2] >= 248


@pytest.mark.parametrize("call, error, message", [
    (lambda im: im.resize(0, 40), KeltoError, "resize: size 0x40 refused"),
    (lambda im: im.resize(10, 10, mode="lanczos"), ValueError, "resize: mode 'lanczos'"),
    (lambda im: im.resize(2 ** 31, 1), ValueError, "resize: width 2147483648 is outside"),
    (lambda im: im.thumbnail(-1, 5), KeltoError, "thumbnail: size -1x5 refused"),
    (lambda im: Image.new(4, 4, 24).rotate(10), KeltoError,
     "rotate: 10 degrees of a 24-bit image refused"),
    (lambda im: im.transform(QUAD[:3]), ValueError, "transform: quad has 3 points"),
    (lambda im: im.transform(QUAD, source=(-1, 0, 5, 5)), KeltoError, "transform: quad"),
    (lambda im: Image.new(-1, 5), KeltoError, "new: size -1x5 at 32 bits refused"),
    (lambda im: Image.new(3, 3, 7), KeltoError, "new: size 3x3 at 7 bits refused"),
    (lambda im: Image.new(4, 4, 24).fill(0), KeltoError, "fill: 24-bit image refused"),
    (lambda im: im.fill((1, 2)), ValueError, "fill: colour (1, 2) needs 3 or 4"),
    (lambda im: im.fill((1, 2, 300)), ValueError, "outside 0..255"),
    (lambda im: im.convert(24), ValueError, "convert: bits 24 refused"),
    (lambda im: im.blend(im, 0, 0, opacity="half"), TypeError, "blend: opacity must be"),
])
def test_refusals_name_the_operation_and_the_argument(source, call, error, message):
    with pytest.raises(error) as raised:
        call(source)
    assert message in str(raised.value)


def test_a_closed_image_refuses_every_call():
    with Image.new(3, 3) as image:
        assert image.size == (3, 3)
    for call in (lambda: image.width, lambda: image.copy(), lambda: image.to_numpy(),
                 lambda: image.filter("Invert")):
        with pytest.raises(ValueError, match="the image is closed"):
            call()
    assert repr(image) == "<kelto_imageproc.Image closed>"
