"""Checks of the values that cross into the library, and the package's error."""
import operator
import os

INT32_MIN = -(2 ** 31)
INT32_MAX = 2 ** 31 - 1


class KeltoError(Exception):
    """The library refused a call; the message names the operation and the argument."""


def int32(operation, name, value):
    """An int that a C int holds; ctypes would otherwise cut it to 32 bits silently."""
    try:
        number = operator.index(value)
    except TypeError:
        raise TypeError(f"{operation}: {name} must be an integer, not "
                        f"{type(value).__name__}") from None
    if not INT32_MIN <= number <= INT32_MAX:
        raise ValueError(f"{operation}: {name} {number} is outside the 32-bit range")
    return number


def colour32(operation, colour):
    """0xAARRGGBB from an int or from an (r, g, b) or (r, g, b, a) tuple."""
    if isinstance(colour, (tuple, list)):
        if len(colour) not in (3, 4):
            raise ValueError(f"{operation}: colour {colour!r} needs 3 or 4 channels")
        channels = [operator.index(c) for c in colour]
        if any(not 0 <= c <= 255 for c in channels):
            raise ValueError(f"{operation}: colour {colour!r} has a channel outside 0..255")
        red, green, blue = channels[:3]
        alpha = channels[3] if len(channels) == 4 else 255
        return (alpha << 24) | (red << 16) | (green << 8) | blue
    number = operator.index(colour)
    if not 0 <= number <= 0xFFFFFFFF:
        raise ValueError(f"{operation}: colour {number:#x} is outside 0..0xFFFFFFFF")
    return number


def utf16_path(operation, path):
    """A file name as the null-terminated UTF-16 the library takes."""
    text = os.fsdecode(os.fspath(path))
    if "\0" in text:
        raise ValueError(f"{operation}: path {text!r} contains a null character")
    try:
        return text.encode("utf-16-le") + b"\0\0"
    except UnicodeEncodeError:
        # A name that was not valid in the file system's encoding carries lone
        # surrogates, which UTF-16 cannot carry.
        raise ValueError(f"{operation}: path {text!r} has no UTF-16 form") from None


def utf16_text(text):
    return text.encode("utf-16-le") + b"\0\0"
