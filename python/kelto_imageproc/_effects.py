# Written by the build from the library's effect table (ImageProc/filters/engine/EffectTable.h);
# do not edit. After a change to the table: cmake --build build --target python_effects_module
"""The effects the library serves by id only: each value's keyword and description."""

# (id, name, [(request value, keyword, description), ...]), in id order.
ID_ONLY = [
    (4, "DropShadow", [
        (0, "Opacity", "opacity, percent"),
        (3, "Color", "colour 0xBBGGRR"),
        (4, "Blur", "blur window"),
        (5, "OffsetX", "offset x"),
        (6, "OffsetY", "offset y"),
    ]),
    (304, "FlipHorizontal", []),
    (310, "WhirlPinch", [
        (3, "Whirl", "whirl, degrees"),
        (4, "Pinch", "pinch, hundredths"),
    ]),
    (313, "Rotate90", []),
    (320, "Halo", [
        (0, "Radius", "radius"),
        (3, "CentreLevel", "centre level"),
        (4, "EdgeLevel", "edge level"),
    ]),
    (321, "FixedColorTone", []),
    (322, "BevelFrame", [
        (3, "FrameWidth", "frame width"),
        (4, "BevelWidth", "bevel width"),
    ]),
    (500, "Resize", [
        (2, "Mode", "mode: 0/2 bilinear, 1 nearest, 3 bicubic"),
        (3, "Width", "width"),
        (4, "Height", "height"),
    ]),
    (501, "Rotate", [
        (1, "Angle", "angle, degrees"),
        (2, "Smooth", "smooth when not 0"),
    ]),
]
