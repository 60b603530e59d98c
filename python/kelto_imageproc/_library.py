"""Finds the shared library and declares the C entries the package calls.

The library is looked for, in this order, at the path in the environment
variable KELTO_IMAGEPROC_LIBRARY, in this package's folder, beside the package
where ``cmake --install`` put both, and through the system loader.
"""
import ctypes
import os
import sys

ENVIRONMENT_VARIABLE = "KELTO_IMAGEPROC_LIBRARY"

if sys.platform == "win32":
    LIBRARY_FILE = "Kelto_ImageProc.dll"
    # The 32-bit DLL's entries use __stdcall; WinDLL calls them so.
    _Loader = ctypes.WinDLL
else:
    LIBRARY_FILE = "libKelto_ImageProc.so.1"
    _Loader = ctypes.CDLL

_here = os.path.dirname(os.path.abspath(__file__))

Handle = ctypes.c_void_p
Int = ctypes.c_int
UInt32 = ctypes.c_uint32
Text = ctypes.c_char_p  # null-terminated UTF-16 code units, passed as bytes


class FilterParamInfo(ctypes.Structure):
    _fields_ = [("enabled", ctypes.c_int32), ("name", ctypes.c_uint16 * 32),
                ("max", ctypes.c_int32), ("min", ctypes.c_int32)]


class FilterItem(ctypes.Structure):
    _fields_ = [("id", ctypes.c_int32), ("name", ctypes.c_uint16 * 64),
                ("params", FilterParamInfo * 7)]


class FilterRequest(ctypes.Structure):
    _fields_ = [("id", ctypes.c_int32), ("value", ctypes.c_int32 * 7)]


class Point(ctypes.Structure):
    _fields_ = [("x", ctypes.c_int32), ("y", ctypes.c_int32)]


assert ctypes.sizeof(FilterParamInfo) == 76 and ctypes.sizeof(FilterItem) == 664
assert ctypes.sizeof(FilterRequest) == 32 and ctypes.sizeof(Point) == 8

# name: (result, argument types)
_SIGNATURES = {
    "DICreate": (Handle, []),
    "DIDestroy": (None, [Handle]),
    "DISetContent": (Int, [Handle, Int, Int, Int]),
    "DICopyImage": (Int, [Handle, Handle]),
    "DIGetBitmapInfo": (ctypes.c_void_p, [Handle]),
    "DIGetBits": (ctypes.c_void_p, [Handle]),
    "DIGetPitch": (Int, [Handle]),
    "DIGetBitCount": (Int, [Handle]),
    "DIGetWidth": (Int, [Handle]),
    "DIGetHeight": (Int, [Handle]),
    "DIGetDataSize": (Int, [Handle]),
    "DILoadImage": (Int, [Handle, Text]),
    "DILoadImage32B": (Int, [Handle, Text]),
    "DISave": (Int, [Handle, Text]),
    "DISaveEx": (Int, [Handle, Text, Text]),
    "DIConvertFormat": (Int, [Handle, Int]),
    "DIAlphaBlend": (Int, [Handle, Handle] + [Int] * 7),
    "DIMergeImage": (Int, [Handle, Handle] + [Int] * 8),
    "DIFillColor32": (Int, [Handle, UInt32]),
    "DIFillColor32Ex": (Int, [Handle, UInt32, Int, Int, Int, Int]),
    "DIImageResize": (Int, [Handle, Handle, Int]),
    "DICreateThumbnail": (Handle, [Handle, Int, Int]),
    "DIRotate": (Int, [Handle, Handle, Int]),
    "DIRotateSmooth": (Int, [Handle, Handle, Int]),
    "DITransform": (Int, [Handle, Handle, ctypes.POINTER(Point), Int, Int, Int, Int, Int]),
    "IRGetFilterCount": (Int, []),
    "IRGetFilterItem": (Int, [Int, ctypes.POINTER(FilterItem)]),
    "IRGetFilterParam": (Int, [Int, ctypes.POINTER(FilterItem)]),
    "IRImageFitler": (Int, [Handle, Handle, ctypes.POINTER(FilterRequest),
                            ctypes.c_void_p, ctypes.c_void_p]),
}


def _installed_candidates():
    # Written by `cmake --install`: where the library lies relative to the package.
    try:
        from . import _installed
    except ImportError:
        return []
    return [os.path.normpath(os.path.join(_here, _installed.LIBRARY_DIR, LIBRARY_FILE))]


def _candidates():
    chosen = os.environ.get(ENVIRONMENT_VARIABLE)
    if chosen:
        # A path the person set is the only one tried: falling back would hide a mistake.
        return [chosen]
    return [os.path.join(_here, LIBRARY_FILE)] + _installed_candidates() + [LIBRARY_FILE]


def _load():
    tried = []
    for path in _candidates():
        if os.sep in path and not os.path.exists(path):
            tried.append(f"{path} (no such file)")
            continue
        try:
            library = _Loader(path)
        except OSError as error:
            tried.append(f"{path} ({error})")
            continue
        missing = [name for name in _SIGNATURES if not hasattr(library, name)]
        if missing:
            tried.append(f"{path} (lacks {missing[0]}: not this library)")
            continue
        for name, (result, arguments) in _SIGNATURES.items():
            function = getattr(library, name)
            function.restype = result
            function.argtypes = arguments
        return library
    raise ImportError("kelto_imageproc cannot load the library; tried: " + "; ".join(tried))


lib = _load()
