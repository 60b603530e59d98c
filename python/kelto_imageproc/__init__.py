"""Python access to the Kelto_ImageProc library: images, files, geometry,
compositing and the effect filters, with numpy arrays in and out."""
from ._arguments import KeltoError
from ._catalogue import filters
from .image import Image

__all__ = ["Image", "KeltoError", "filters"]
__version__ = "1.0.0"
