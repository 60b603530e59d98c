"""Moves pixels between an image's stored rows and numpy arrays.

Rows are stored bottom-up with each row padded to four bytes; numpy arrays are
top-down. A row view with a negative row stride bridges the two without a copy.
"""
import ctypes
import sys
import threading

import numpy as np

# Rows converted per step: a block this size stays in cache across the steps
# of the channel swap, so the swap reads and writes memory about once.
_SWAP_ROWS = 16

ORDERS = {"rgba": False, "rgb": False, "bgra": True, "bgr": True}


def stored_order(operation, order):
    """True for blue-first (the stored order), False for red-first."""
    try:
        return ORDERS[order.lower()]
    except (KeyError, AttributeError):
        raise ValueError(f"{operation}: order {order!r} is not one of "
                         f"{', '.join(sorted(ORDERS))}") from None


def row_view(owner, address, pitch, height):
    """A height x pitch uint8 view of stored rows, top row first; it keeps owner alive."""
    if height == 0 or pitch == 0 or not address:
        return np.zeros((height, pitch), np.uint8)
    block = (ctypes.c_uint8 * (pitch * height)).from_address(address)
    block.owner = owner
    return np.frombuffer(block, np.uint8).reshape(height, pitch)[::-1]


def _words(pixels):
    """The H x W x 4 uint8 array as H x W uint32 words, when its rows allow it."""
    if pixels.strides[1:] == (4, 1):
        return pixels.view(np.uint32)[..., 0]
    return None


# From this many pixels a helper thread converts the lower half of the rows
# while the calling thread converts the upper half; numpy's loops release the
# interpreter lock, so the halves run at the same time.
_SPLIT_PIXELS = 1 << 20


def swap_red_blue(source, target):
    """target = source with bytes 0 and 2 of every pixel exchanged (BGRA <-> RGBA)."""
    height, width = source.shape[:2]
    if height * width < _SPLIT_PIXELS or height < 2 * _SWAP_ROWS:
        _swap_rows(source, target)
        return
    middle = height // 2
    failure = []

    def lower_half():
        try:
            _swap_rows(source[middle:], target[middle:])
        except BaseException as error:  # handed to the calling thread
            failure.append(error)

    helper = threading.Thread(target=lower_half, name="kelto_imageproc swap", daemon=True)
    helper.start()
    try:
        _swap_rows(source[:middle], target[:middle])
    finally:
        helper.join()
    if failure:
        raise failure[0]


def _swap_rows(source, target):
    """As a 32-bit word a pixel's bytes reversed and shifted down one byte put
    red, green and blue in place; alpha comes back from the source. Blocks of
    rows keep the four steps in cache."""
    height, width = source.shape[:2]
    words_in, words_out = _words(source), _words(target)
    alpha = np.empty((_SWAP_ROWS, width), np.uint32)
    for y in range(0, height, _SWAP_ROWS):
        block = words_in[y:y + _SWAP_ROWS] if words_in is not None else _words(
            np.ascontiguousarray(source[y:y + _SWAP_ROWS]))
        out = words_out[y:y + _SWAP_ROWS]
        a = alpha[:len(block)]
        out[...] = block.view(">u4")
        np.right_shift(out, 8, out=out)
        np.bitwise_and(block, 0xFF000000, out=a)
        np.bitwise_or(out, a, out=out)


def copy_channels(source, target, stored):
    """Three- or four-channel copy, exchanging red and blue unless stored is True."""
    if stored:
        np.copyto(target, source)
    elif source.shape[2] == 4:
        swap_red_blue(source, target)
    else:
        target[..., 0] = source[..., 2]
        target[..., 1] = source[..., 1]
        target[..., 2] = source[..., 0]


def unpack_indices(rows, width, bits):
    """Colour-table indices of 1-, 4- or 8-bit rows as an H x W uint8 array."""
    if bits == 8:
        return rows[:, :width].copy()
    if bits == 4:
        pairs = np.empty((rows.shape[0], rows.shape[1] * 2), np.uint8)
        pairs[:, 0::2] = rows >> 4
        pairs[:, 1::2] = rows & 0x0F
        return pairs[:, :width].copy()
    return np.unpackbits(rows, axis=1)[:, :width].copy()


def grey_ramp():
    ramp = np.arange(256, dtype=np.uint8)
    return np.stack([ramp, ramp, ramp, np.full(256, 255, np.uint8)], axis=1)


_HUGE_PAGE = 2 << 20
_MADV_HUGEPAGE = 14


def _madvise():
    if not sys.platform.startswith("linux"):
        return None
    try:
        function = ctypes.CDLL(None, use_errno=True).madvise
    except (OSError, AttributeError):
        return None
    function.argtypes = [ctypes.c_void_p, ctypes.c_size_t, ctypes.c_int]
    function.restype = ctypes.c_int
    return function


_advise = _madvise()


def prefer_huge_pages(address, size):
    """Asks Linux to back the whole 2 MiB pages of a fresh, untouched buffer with
    huge pages, as numpy does for its own arrays: the first writes into a large
    picture then fault 512 times less often. Only advice; a refusal changes nothing."""
    start = (address + _HUGE_PAGE - 1) & ~(_HUGE_PAGE - 1)
    end = (address + size) & ~(_HUGE_PAGE - 1)
    if _advise is not None and end > start:
        _advise(start, end - start, _MADV_HUGEPAGE)
