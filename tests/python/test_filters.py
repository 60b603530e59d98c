"""Filters by name: the same bytes as the C call with the request written out by hand."""
import ctypes
import json
import os
import subprocess

import pytest

import kelto_imageproc
from kelto_imageproc import Image, KeltoError
from kelto_imageproc._library import FilterRequest, lib

from conftest import c_copy_of, c_image, picture, seed_rand, stored

# name as a host writes it, keyword parameters, then the request in C: id, values.
FILTER_CASES = [
    ("ZoomBlur", {"Depth": 12}, 1, {0: 12}),
    ("motionblur", {"depth": 9, "Direction": 1}, 2, {0: 9, 3: 1}),
    ("GaussBlur", {"Radius": 4}, 3, {0: 4}),
    ("DropShadow", {"Opacity": 70, "Color": 0x402010, "Blur": 5, "OffsetX": 3,
                    "OffsetY": -2}, 4, {0: 70, 3: 0x402010, 4: 5, 5: 3, 6: -2}),
    ("Invert", {}, 300, {}),
    ("GrayScale", {}, 301, {}),
    ("Threshold", {"Depth": 100}, 302, {0: 100}),
    ("FlipVertical", {}, 303, {}),
    ("FlipHorizontal", {}, 304, {}),
    ("EMBOSS", {"Depth": 3}, 305, {0: 3}),
    ("Splash", {"Depth": 6}, 306, {0: 6}),
    ("Mosaic", {"Depth": 5}, 307, {0: 5}),
    ("OilPaint", {"Depth": 2}, 308, {0: 2}),
    ("Add3dGrid", {"GridSize": 9, "GridDepth": 4}, 309, {3: 9, 4: 4}),
    ("WhirlPinch", {"whirl": 90, "pinch": 30}, 310, {3: 90, 4: 30}),
    ("GradientRadial", {}, 311, {}),
    ("Gamma", {"Depth": 3}, 312, {0: 3}),
    ("Rotate90", {}, 313, {}),
    ("Ribbon", {"Swing": 20, "Frequency": 7}, 314, {3: 20, 4: 7}),
    ("Halftone", {}, 315, {}),
    ("Brightness", {"brightness": -40}, 316, {3: -40}),
    ("Contrast", {"balance": 35}, 317, {3: 35}),
    ("ColorTone", {"R_Value": 200, "G_Value": 90, "B_Value": 30}, 318, {3: 200, 4: 90, 5: 30}),
    ("hueSaturation", {"Hue": 90, "Saturation": 20}, 319, {3: 90, 4: 20}),
    ("Halo", {"Radius": 20, "CentreLevel": 200, "EdgeLevel": 40}, 320, {0: 20, 3: 200, 4: 40}),
    ("FixedColorTone", {}, 321, {}),
    ("BevelFrame", {"FrameWidth": 6, "BevelWidth": 3}, 322, {3: 6, 4: 3}),
    ("Resize", {"Mode": 3, "Width": 23, "Height": 41}, 500, {2: 3, 3: 23, 4: 41}),
    ("Rotate", {"Angle": 33, "Smooth": 1}, 501, {1: 33, 2: 1}),
    # Defaults: a range that excludes 0 starts at its bound nearer 0 (Radius 1).
    ("GaussBlur", {}, 3, {0: 1}),
    # Request values by position, for any filter.
    (313, {}, 313, {}),
    ("WhirlPinch", {"value3": -45, "value4": 80}, 310, {3: -45, 4: 80}),
]


@pytest.fixture(scope="module")
def source():
    return Image.from_numpy(picture(37, 29))


@pytest.mark.parametrize("name, parameters, filter_id, values", FILTER_CASES)
def test_filter_gives_the_bytes_of_the_c_call(source, name, parameters, filter_id, values):
    seed_rand()
    result = source.filter(name, **parameters)

    request = FilterRequest()
    request.id = filter_id
    for index, value in values.items():
        request.value[index] = value
    with c_image() as destination:
        c_source = c_copy_of(source)
        try:
            assert lib.DICopyImage(destination, c_source) == 1
            seed_rand()
            assert lib.IRImageFitler(destination, c_source, ctypes.byref(request),
                                     None, None) == 1
            expected = stored(destination)
            original = stored(c_source)
        finally:
            lib.DIDestroy(c_source)
    assert stored(result._pointer) == expected
    assert expected != original, "the case must exercise the effect"


def test_every_filter_has_a_case():
    covered = {str(name).lower() for name, *_ in FILTER_CASES}
    assert {f["name"].lower() for f in kelto_imageproc.filters()} <= covered


def test_filters_are_the_tools_catalogue():
    tool = os.environ.get("KELTO_IMAGEPROC_TOOL")
    if not tool:
        pytest.skip("KELTO_IMAGEPROC_TOOL is not set (CTest sets it to the built imageproc)")
    listed = json.loads(subprocess.run([tool, "filters", "--json"], check=True,
                                       capture_output=True, text=True).stdout)
    ours = kelto_imageproc.filters()
    catalogue = [{k: v for k, v in f.items() if k != "catalogue"} for f in ours if f["catalogue"]]
    # The tool also gives each value's default, meaning and colour mark; the
    # catalogue is the names, positions and ranges.
    shared = ("name", "value", "min", "max")
    tool_catalogue = [dict(f, parameters=[{k: p[k] for k in shared} for p in f["parameters"]])
                      for f in listed["filters"]]
    assert catalogue == tool_catalogue
    # Id-only effects: the tool's labels, and its value meanings as descriptions.
    id_only = [(f["id"], f["name"], [(p["value"], p["description"]) for p in f["parameters"]])
               for f in ours if not f["catalogue"]]
    assert id_only == [(f["id"], f["name"], [(p["value"], p["name"]) for p in f["parameters"]])
                       for f in listed["idOnly"]]


@pytest.mark.parametrize("name, parameters, error, message", [
    ("GaussBlur", {"Radius": 0}, ValueError, "GaussBlur: Radius 0 is out of range 1..60"),
    ("GaussBlur", {"Radius": 61}, ValueError, "Radius 61 is out of range 1..60"),
    ("Brightness", {"brightness": -101}, ValueError, "brightness -101 is out of range -100..100"),
    ("HueSaturation", {"value3": 181}, ValueError, "Hue 181 is out of range -180..180"),
    ("GaussBlur", {"Sigma": 3}, TypeError, "GaussBlur: no parameter 'Sigma' (its parameters: Radius"),
    ("GaussBlur", {"Radius": 3, "value0": 3}, TypeError, "sets request value 0 again"),
    ("GaussBlur", {"value7": 3}, TypeError, "no parameter 'value7'"),
    ("WhirlPinch", {"Whirl": 2 ** 31}, ValueError, "WhirlPinch: Whirl 2147483648 is outside"),
    ("WhirlPinch", {"Whirl": 1.5}, TypeError, "Whirl must be an integer"),
    ("Sharpen", {}, ValueError, "filter: no filter named 'Sharpen'"),
    (299, {}, ValueError, "filter: no filter with id 299"),
])
def test_filter_arguments_are_checked_before_the_call(source, name, parameters, error, message):
    with pytest.raises(error) as raised:
        source.filter(name, **parameters)
    assert message in str(raised.value)


def test_a_refused_filter_names_the_filter_and_the_image():
    indexed = Image.new(8, 8, 8)
    with pytest.raises(KeltoError, match=r"filter: GaussBlur refused the 8-bit image"):
        indexed.filter("GaussBlur", Radius=3)
