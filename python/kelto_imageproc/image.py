"""The Image class: one library image handle with Pythonic operations around it."""
import ctypes
import os
import weakref

import numpy as np

from . import _catalogue, _pixels
from ._arguments import KeltoError, colour32, int32, utf16_path, utf16_text
from ._library import Point, lib

# Extension -> MIME type of the library's encoders; None saves through the
# library's own BMP writer.
SAVE_FORMATS = {
    "bmp": None, "png": "image/png", "jpg": "image/jpeg", "jpeg": "image/jpeg",
    "gif": "image/gif", "tif": "image/tiff", "tiff": "image/tiff", "webp": "image/webp",
}
RESIZE_MODES = {"bilinear": 0, "nearest": 1, "bicubic": 3}
_BIT_COUNTS = (1, 4, 8, 16, 24, 32)


class _Handle:
    """Owns one DibImage pointer. Row views of numpy arrays hold it too, so the
    pixels stay valid for as long as any view lives, even after Image.close()."""

    def __init__(self, pointer):
        self.pointer = pointer
        self._release = weakref.finalize(self, lib.DIDestroy, pointer)


def _new_handle(operation):
    pointer = lib.DICreate()
    if not pointer:
        raise MemoryError(f"{operation}: the library could not create an image")
    return _Handle(pointer)


class Image:
    """An in-memory bitmap of the library: 1, 4, 8, 16, 24 or 32 bits per pixel.

    Operations that make a new picture (copy, resize, filter, ...) return a new
    Image; blend, merge and fill change this one. Use ``with`` or close() to
    free the pixels early; otherwise they are freed with the object.
    """

    def __init__(self, _handle):
        self._handle = _handle

    # Creation -----------------------------------------------------------

    @classmethod
    def new(cls, width, height, bits=32):
        """A zero-filled image (transparent black at 32 bits)."""
        width = int32("new", "width", width)
        height = int32("new", "height", height)
        bits = int32("new", "bits", bits)
        handle = _new_handle("new")
        if not lib.DISetContent(handle.pointer, width, height, bits):
            raise KeltoError(f"new: size {width}x{height} at {bits} bits refused")
        return cls(handle)

    @classmethod
    def open(cls, path, bits=None):
        """Decodes a file (BMP, PNG, JPEG, GIF, TIFF, WebP) at its own depth, or
        always at 32 bits with bits=32. path is a str, bytes or os.PathLike."""
        if bits not in (None, 32):
            raise ValueError(f"open: bits must be None or 32, not {bits!r}")
        name = utf16_path("open", path)
        handle = _new_handle("open")
        load = lib.DILoadImage32B if bits == 32 else lib.DILoadImage
        if not load(handle.pointer, name):
            shown = os.fsdecode(os.fspath(path))
            if not os.path.exists(shown):
                raise FileNotFoundError(2, "No such file or directory", shown)
            raise KeltoError(f"open: file {shown!r} refused (not a picture the library decodes)")
        return cls(handle)

    @classmethod
    def from_numpy(cls, array, order="rgba", palette=None):
        """An image holding a copy of a uint8 array: H x W (8-bit indices, with
        palette, N x 3 or N x 4 RGB(A), or a grey ramp), H x W x 3 (24 bits) or
        H x W x 4 (32 bits). Rows are top-down; order "bgra" takes the channels
        in the stored order instead of red first."""
        array = np.asarray(array)
        if array.dtype != np.uint8:
            raise TypeError(f"from_numpy: array of {array.dtype} given, uint8 needed")
        if array.ndim == 2:
            bits = 8
        elif array.ndim == 3 and array.shape[2] in (3, 4):
            bits = 8 * array.shape[2]
        else:
            raise ValueError(f"from_numpy: shape {array.shape} is not H x W, H x W x 3 "
                             "or H x W x 4")
        stored = _pixels.stored_order("from_numpy", order)
        height, width = array.shape[:2]
        handle = _new_handle("from_numpy")
        if not lib.DISetContent(handle.pointer, width, height, bits):
            raise KeltoError(f"from_numpy: size {width}x{height} refused")
        image = cls(handle)
        _pixels.prefer_huge_pages(lib.DIGetBits(handle.pointer), lib.DIGetDataSize(handle.pointer))
        rows = image._rows()
        if bits == 8:
            rows[:, :width] = array
            image._set_palette(_pixels.grey_ramp() if palette is None else palette)
        else:
            channels = bits // 8
            target = rows[:, :width * channels].reshape(height, width, channels)
            _pixels.copy_channels(array, target, stored)
        return image

    # Lifetime -----------------------------------------------------------

    def close(self):
        """Frees the image now, unless row views from to_numpy still use it."""
        self._handle = None

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()

    @property
    def _pointer(self):
        if self._handle is None:
            raise ValueError("the image is closed")
        return self._handle.pointer

    # Properties ---------------------------------------------------------

    @property
    def width(self):
        return lib.DIGetWidth(self._pointer)

    @property
    def height(self):
        return lib.DIGetHeight(self._pointer)

    @property
    def bit_count(self):
        return lib.DIGetBitCount(self._pointer)

    @property
    def size(self):
        return self.width, self.height

    def __repr__(self):
        if self._handle is None:
            return "<kelto_imageproc.Image closed>"
        return f"<kelto_imageproc.Image {self.width}x{self.height} {self.bit_count}-bit>"

    def _colour_table(self):
        """The colour table as an N x 4 uint8 view (blue, green, red, fourth byte)."""
        info = lib.DIGetBitmapInfo(self._pointer)
        bits = self.bit_count
        if not info or bits > 8:
            return None
        used = ctypes.c_uint32.from_address(info + 32).value
        count = used if used else 1 << bits
        table = (ctypes.c_uint8 * (4 * count)).from_address(info + 40)
        table.owner = self._handle
        return np.frombuffer(table, np.uint8).reshape(count, 4)

    @property
    def palette(self):
        """The colour table of an image of 8 bits or fewer as an N x 4 uint8 array
        (red, green, blue, fourth byte); None above 8 bits."""
        table = self._colour_table()
        if table is None:
            return None
        return table[:, [2, 1, 0, 3]]

    def _set_palette(self, palette):
        colours = np.asarray(palette, dtype=np.uint8)
        table = self._colour_table()
        if colours.ndim != 2 or colours.shape[1] not in (3, 4) or len(colours) > len(table):
            raise ValueError(f"from_numpy: palette of shape {colours.shape} is not N x 3 or "
                             f"N x 4 with N up to {len(table)}")
        table[:len(colours), :3] = colours[:, 2::-1]
        table[:len(colours), 3] = colours[:, 3] if colours.shape[1] == 4 else 0

    # numpy --------------------------------------------------------------

    def _rows(self):
        return _pixels.row_view(self._handle, lib.DIGetBits(self._pointer),
                                lib.DIGetPitch(self._pointer), self.height)

    def to_numpy(self, order="rgba"):
        """The pixels as a top-down uint8 array: H x W x 4 at 32 bits, H x W x 3 at
        24 and 16 bits, H x W colour-table indices at 8 bits and below.

        With order="bgra" a 32-bit image gives a view of its own rows, no copy:
        writes to the array change the image, and the array keeps the pixels alive.
        Every other case returns a new array.
        """
        stored = _pixels.stored_order("to_numpy", order)
        bits, width, height = self.bit_count, self.width, self.height
        if bits == 16:
            return self.convert(32).to_numpy(order)[..., :3].copy()
        rows = self._rows()
        if bits <= 8:
            return _pixels.unpack_indices(rows, width, bits)
        channels = bits // 8
        pixels = rows[:, :width * channels].reshape(height, width, channels)
        if stored and channels == 4:
            return pixels
        result = np.empty_like(pixels)
        _pixels.copy_channels(pixels, result, stored)
        return result

    def __array__(self, dtype=None):
        """np.asarray(image): to_numpy() in RGB(A) order."""
        pixels = self.to_numpy()
        return pixels if dtype is None else pixels.astype(dtype)

    # Files --------------------------------------------------------------

    def save(self, path, format=None):
        """Writes the image; the format comes from the extension unless given
        (bmp, png, jpg/jpeg, gif, tif/tiff, webp)."""
        shown = os.fsdecode(os.fspath(path))
        chosen = format if format is not None else os.path.splitext(shown)[1][1:]
        key = str(chosen).lower().lstrip(".")
        if key not in SAVE_FORMATS:
            raise ValueError(f"save: format {chosen!r} is not one of "
                             f"{', '.join(sorted(SAVE_FORMATS))}")
        name = utf16_path("save", path)
        mime = SAVE_FORMATS[key]
        if mime is None:
            done = lib.DISave(self._pointer, name)
        else:
            done = lib.DISaveEx(self._pointer, name, utf16_text(mime))
        if not done:
            folder = os.path.dirname(os.path.abspath(shown))
            if not os.path.isdir(folder):
                raise FileNotFoundError(2, "No such directory", folder)
            raise KeltoError(f"save: {key} file {shown!r} refused")

    # Geometry -----------------------------------------------------------

    def _derived(self, operation, work):
        """A new image that work(destination pointer) fills from this one."""
        handle = _new_handle(operation)
        if not work(handle.pointer):
            return None
        return Image(handle)

    def copy(self):
        result = self._derived("copy", lambda d: lib.DICopyImage(d, self._pointer))
        if result is None:
            raise KeltoError("copy: image refused")
        return result

    def resize(self, width, height, mode="bilinear"):
        """A copy at width x height: mode "nearest", "bilinear" or "bicubic"."""
        width = int32("resize", "width", width)
        height = int32("resize", "height", height)
        if mode not in RESIZE_MODES:
            raise ValueError(f"resize: mode {mode!r} is not one of "
                             f"{', '.join(RESIZE_MODES)}")

        def work(destination):
            return (lib.DISetContent(destination, width, height, self.bit_count) and
                    lib.DIImageResize(destination, self._pointer, RESIZE_MODES[mode]))

        result = self._derived("resize", work)
        if result is None:
            raise KeltoError(f"resize: size {width}x{height} refused")
        return result

    def thumbnail(self, width, height):
        """A nearest-neighbour copy at exactly width x height (no aspect fitting)."""
        width = int32("thumbnail", "width", width)
        height = int32("thumbnail", "height", height)
        pointer = lib.DICreateThumbnail(self._pointer, width, height)
        if not pointer:
            raise KeltoError(f"thumbnail: size {width}x{height} refused")
        result = Image(_Handle(pointer))
        if (result.width, result.height) != (width, height):
            raise KeltoError(f"thumbnail: size {width}x{height} refused")
        return result

    def rotate(self, degrees, smooth=False):
        """A copy turned by whole degrees, on a canvas that holds the whole picture."""
        degrees = int32("rotate", "degrees", degrees)
        turn = lib.DIRotateSmooth if smooth else lib.DIRotate
        result = self._derived("rotate", lambda d: turn(d, self._pointer, degrees))
        if result is None:
            raise KeltoError(f"rotate: {degrees} degrees of a {self.bit_count}-bit image "
                             "refused (32 bits needed)")
        return result

    def transform(self, quad, size=None, source=None, smooth=False):
        """This picture mapped onto the quadrilateral quad, four (x, y) points that
        receive the top-left, top-right, bottom-right and bottom-left corners.
        size is the (width, height) of the transparent result, by default just
        large enough for quad; source an (x, y, width, height) part of this image."""
        points = [(int32("transform", "quad", x), int32("transform", "quad", y))
                  for x, y in quad]
        if len(points) != 4:
            raise ValueError(f"transform: quad has {len(points)} points, 4 needed")
        if size is None:
            size = (max(0, *(x + 1 for x, _ in points)), max(0, *(y + 1 for _, y in points)))
        width, height = (int32("transform", "size", v) for v in size)
        sx, sy, sw, sh = (int32("transform", "source", v)
                          for v in (source if source is not None else (0, 0, -1, -1)))
        array = (Point * 4)(*(Point(x, y) for x, y in points))

        def work(destination):
            return (lib.DISetContent(destination, width, height, 32) and
                    lib.DITransform(destination, self._pointer, array, sx, sy, sw, sh,
                                    1 if smooth else 0))

        result = self._derived("transform", work)
        if result is None:
            raise KeltoError(f"transform: quad {points} onto {width}x{height} from source "
                             f"{(sx, sy, sw, sh)} refused")
        return result

    def convert(self, bits=32):
        """A 32-bit copy (colours looked up for indexed images; alpha 255)."""
        if bits != 32:
            raise ValueError(f"convert: bits {bits!r} refused, only 32 is offered")
        result = self.copy()
        if not lib.DIConvertFormat(result._pointer, 32):
            raise KeltoError(f"convert: a {self.bit_count}-bit image refused")
        return result

    # Compositing (in place) --------------------------------------------

    def blend(self, source, x=0, y=0, opacity=100):
        """Draws source over this image at (x, y) with its alpha times opacity percent."""
        args = [int32("blend", n, v) for n, v in (("x", x), ("y", y), ("opacity", opacity))]
        if not lib.DIAlphaBlend(self._pointer, source._pointer, args[0], args[1], -1, -1,
                                0, 0, args[2]):
            raise KeltoError(f"blend: source {source!r} at ({x}, {y}) refused")
        return self

    def merge(self, source, x=0, y=0, source_opacity=100, opacity=100):
        """Composites source over this image, both alphas counted, with an opacity
        percent for each."""
        args = [int32("merge", n, v) for n, v in (("x", x), ("y", y),
                                                   ("source_opacity", source_opacity),
                                                   ("opacity", opacity))]
        if not lib.DIMergeImage(self._pointer, source._pointer, args[0], args[1], -1, -1,
                                0, 0, args[2], args[3]):
            raise KeltoError(f"merge: source {source!r} at ({x}, {y}) refused")
        return self

    def fill(self, colour, rect=None):
        """Fills the whole 32-bit image, or rect (x, y, width, height), with colour:
        0xAARRGGBB or an (r, g, b[, a]) tuple."""
        value = colour32("fill", colour)
        if rect is None:
            done = lib.DIFillColor32(self._pointer, value)
        else:
            done = lib.DIFillColor32Ex(self._pointer, value,
                                       *(int32("fill", "rect", v) for v in rect))
        if not done:
            raise KeltoError(f"fill: {self.bit_count}-bit image refused (32 bits needed)")
        return self

    # Filters ------------------------------------------------------------

    def filter(self, name, **parameters):
        """A copy with a filter applied: a catalogue name or an id-only effect's name
        (any letter case) or id, with its parameters by name."""
        chosen = _catalogue.find(name)
        request = chosen.request(parameters)
        # Whole-image effects write into the destination as they find it, so it
        # starts as a copy of the source, as for every host of the library.
        result = self._derived("filter", lambda d: lib.DICopyImage(d, self._pointer) and
                               lib.IRImageFitler(d, self._pointer, ctypes.byref(request),
                                                 None, None))
        if result is None:
            raise KeltoError(f"filter: {chosen.name} refused the {self.bit_count}-bit image "
                             f"with values {list(request.value)}")
        return result
