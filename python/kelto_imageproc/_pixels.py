"""Moves pixels between an image's stored rows and numpy arrays.

Rows are stored bottom-up with each row padded to four bytes; numpy arrays are
top-down. A row view with a negative row stride bridges the two without a copy.
"""
import ctypes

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


def swap_red_blue(source, target):
    """target = source with bytes 0 and 2 of every pixel exchanged (BGRA <-> RGBA).

    As a 32-bit word a pixel's bytes reversed and shifted down one byte put
    red, green and blue in place; alpha comes back from the source.
    """
    height, width = source.shape[:2]
    alpha = np.empty((_SWAP_ROWS, width), np.uint32)
    for y in range(0, height, _SWAP_ROWS):
        block = source[y:y + _SWAP_ROWS]
        words_in = _words(block)
        if words_in is None:
            words_in = _words(np.ascontiguousarray(block))
        words_out = _words(target[y:y + _SWAP_ROWS])
        a = alpha[:len(words_in)]
        words_out[...] = words_in.view(">u4")
        np.right_shift(words_out, 8, out=words_out)
        np.bitwise_and(words_in, 0xFF000000, out=a)
        np.bitwise_or(words_out, a, out=words_out)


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
