"""Read and write barcodes.

>>> import kodrin
>>> matrix = kodrin.write(kodrin.Format.QR_CODE, "Hello")
>>> kodrin.read(kodrin.to_pil(matrix, scale=4))[0].text
'Hello'

``read`` takes a numpy array (H x W grey, H x W x 3 RGB, H x W x 4 RGBA, uint8, any strides), a
PIL image, a file path or the bytes of an image file, and returns every barcode found. ``write``
returns the symbol's modules as a numpy bool array (True = dark); ``to_pil``, ``to_png`` and
``to_svg`` draw it.
"""

from __future__ import annotations

import enum
import io
import json
import os
from dataclasses import dataclass, field
from typing import Any, Iterable, Optional, Sequence, Union

import numpy as np

from . import _kodrin
from ._kodrin import WriterError

__all__ = [
    "Format", "Result", "ParsedResult", "WriterError", "read", "write", "to_pil", "to_png", "to_svg",
    "writable_formats", "__version__",
]
__version__: str = _kodrin.__version__

Format = enum.IntEnum("Format", _kodrin.formats(), module=__name__)
Format.__doc__ = "A barcode symbology; the values are the library's format bits."


def _snake(name: str) -> str:
    """"PossiblyMaliciousURI" -> "possibly_malicious_uri", "SSID" -> "ssid"."""
    out = []
    for i, c in enumerate(name):
        if c.isupper() and i > 0 and (name[i - 1].islower() or (i + 1 < len(name) and name[i + 1].islower())):
            out.append("_")
        out.append(c.lower())
    return "".join(out)


class ParsedResult:
    """Typed content of a barcode: ``type`` ("URI", "ADDRESSBOOK", "WIFI", "CALENDAR", "TEXT",
    ...) and that type's fields as snake_case attributes (``uri``, ``ssid``, ``names``, ...)."""

    def __init__(self, fields: dict[str, Any]):
        self.__dict__.update({("type" if k == "type" else _snake(k)): v for k, v in fields.items()})

    def as_dict(self) -> dict[str, Any]:
        return dict(self.__dict__)

    def __repr__(self) -> str:
        inner = ", ".join(f"{k}={v!r}" for k, v in self.__dict__.items())
        return f"ParsedResult({inner})"

    def __eq__(self, other: object) -> bool:
        return isinstance(other, ParsedResult) and self.__dict__ == other.__dict__


@dataclass(frozen=True)
class Result:
    """One barcode: its format, text, raw bytes (None where the symbology has none), corner or
    end points in image pixels, orientation in degrees and metadata by name."""

    format: Format
    text: Optional[str]
    bytes: Optional[bytes]
    points: list[tuple[float, float]]
    orientation: int
    metadata: dict[str, Any]
    _native: Any = field(repr=False, compare=False, default=None)

    def parsed(self) -> ParsedResult:
        """The typed content (URL, contact, Wi-Fi, event, product, ...); plain text at worst."""
        return ParsedResult(json.loads(self._native.parsed_json()))


ImageLike = Union[np.ndarray, "PIL.Image.Image", str, os.PathLike, bytes, bytearray, memoryview]


def _pixels(image: Any) -> tuple[np.ndarray, int]:
    """The image as a C-contiguous uint8 array of 1, 3 or 4 channels, and that channel count."""
    if isinstance(image, (str, os.PathLike, bytes, bytearray, memoryview)):
        from PIL import Image

        source = io.BytesIO(bytes(image)) if isinstance(image, (bytes, bytearray, memoryview)) else image
        with Image.open(source) as opened:
            opened.load()
            return _pixels(opened)
    if not isinstance(image, np.ndarray):
        try:
            from PIL import Image
        except ImportError:  # pragma: no cover - Pillow is a dependency
            Image = None
        if Image is not None and isinstance(image, Image.Image):
            # Convert explicitly: palette, 16-bit, CMYK and the rest become grey or RGB(A).
            if image.mode in ("1", "L", "I", "I;16", "F"):
                image = image.convert("L")
            elif image.mode in ("RGBA", "LA", "PA") or (image.mode == "P" and "transparency" in image.info):
                image = image.convert("RGBA")
            elif image.mode != "RGB":
                image = image.convert("RGB")
            return _pixels(np.asarray(image))
        raise TypeError(f"read() takes a numpy array, a PIL image, a path or bytes, not {type(image).__name__}")
    array = image
    if array.dtype == np.bool_:
        array = np.where(array, 0, 255).astype(np.uint8)
    if array.dtype != np.uint8:
        raise ValueError(f"pixel arrays must be uint8 (or bool), not {array.dtype}")
    if array.ndim == 2:
        channels = 1
    elif array.ndim == 3 and array.shape[2] in (1, 3, 4):
        channels = array.shape[2]
        if channels == 1:
            array = array[:, :, 0]
    else:
        raise ValueError(f"pixel arrays are H x W, H x W x 3 (RGB) or H x W x 4 (RGBA), not shape {array.shape}")
    if array.shape[0] == 0 or array.shape[1] == 0:
        raise ValueError("image must have a width and a height")
    return np.ascontiguousarray(array), channels


def _format_values(formats: Optional[Iterable[Union[Format, str, int]]]) -> Optional[list[int]]:
    if formats is None:
        return None
    if isinstance(formats, (Format, str, int)):
        formats = [formats]
    values = []
    for f in formats:
        if isinstance(f, str):
            try:
                f = Format[f.upper().replace("-", "_")]
            except KeyError:
                raise ValueError(f"unknown format '{f}'; known: {', '.join(m.name for m in Format)}") from None
        values.append(int(Format(f)))
    return values


def read(image: ImageLike, formats: Optional[Iterable[Union[Format, str]]] = None, try_harder: bool = True,
         try_inverted: bool = True, pure: bool = False, charset: Optional[str] = None,
         multiple: bool = True) -> list[Result]:
    """Every barcode in ``image`` (only the first one found when ``multiple`` is False).

    ``formats`` limits the symbologies tried; ``try_harder`` spends more time (and turns the image
    by 90-degree steps); ``try_inverted`` also reads light-on-dark symbols; ``pure`` says the image
    holds one unrotated symbol and nothing else; ``charset`` names the character set of symbols
    that do not announce one. An image without a readable barcode gives an empty list.
    """
    array, channels = _pixels(image)
    height, width = array.shape[0], array.shape[1]
    native = _kodrin.decode(array.reshape(-1), width, height, channels, _format_values(formats), try_harder,
                            try_inverted, try_harder, pure, charset, multiple)
    results = []
    for r in native:
        metadata = r.metadata
        results.append(Result(format=Format(r.format), text=r.text, bytes=r.bytes, points=r.points,
                              orientation=int(metadata.get("ORIENTATION", 0)), metadata=metadata, _native=r))
    return results


def write(format: Union[Format, str], text: str, width: int = 0, height: int = 0, margin: Optional[int] = None,
          **format_options: Any) -> np.ndarray:
    """The symbol for ``text`` as a bool array, True for a dark module.

    ``width`` and ``height`` ask for a minimum size in pixels (0: one pixel per module);
    ``margin`` is the quiet zone (the format's own default when None). Format options:
    ``error_correction`` ("L"/"M"/"Q"/"H" for QR Code, 0-8 for PDF417, a percentage for Aztec),
    ``character_set``, ``disable_eci``, ``code128_force_codeset_b``, ``shape`` ("square",
    "rectangle") for Data Matrix, ``compaction`` and ``compact`` for PDF417, ``layers`` for Aztec.
    Raises ValueError for bad arguments and WriterError for text the format cannot hold.
    """
    (value,) = _format_values([format])
    if (value in _UNICODE_FORMATS and "character_set" not in format_options and "charset" not in format_options
            and any(ord(c) > 127 for c in text)):
        # Scanners read such text right only when the symbol says it is UTF-8. Data Matrix readers
        # take unannounced bytes as ISO-8859-1, and many ignore ECIs: text that fits goes in as such.
        format_options["character_set"] = "UTF-8"
        if value == int(Format.DATA_MATRIX) and all(ord(c) < 256 for c in text):
            format_options["character_set"] = "ISO-8859-1"
    matrix = _kodrin.encode(value, text, width, height, margin, format_options)
    if value == int(Format.DATA_MATRIX):
        # The Data Matrix writer gives the bare symbol; readers need its one-module quiet zone.
        matrix = np.pad(matrix, 1 if margin is None else margin, constant_values=False)
    return matrix


_UNICODE_FORMATS = {int(Format[n]) for n in ("QR_CODE", "AZTEC", "PDF_417", "DATA_MATRIX")}


def _grey(matrix: np.ndarray, scale: int) -> np.ndarray:
    matrix = np.asarray(matrix, dtype=bool)
    if matrix.ndim != 2:
        raise ValueError("a symbol is a 2-D bool array")
    if scale < 1:
        raise ValueError("scale must be at least 1")
    grey = np.where(matrix, 0, 255).astype(np.uint8)
    return np.repeat(np.repeat(grey, scale, axis=0), scale, axis=1)


def to_pil(matrix: np.ndarray, scale: int = 1) -> "PIL.Image.Image":
    """The symbol as an 8-bit grey PIL image, ``scale`` pixels per module."""
    from PIL import Image

    return Image.fromarray(_grey(matrix, scale), mode="L")


def to_png(matrix: np.ndarray, scale: int = 1) -> bytes:
    """The symbol as PNG file bytes."""
    out = io.BytesIO()
    to_pil(matrix, scale).save(out, format="PNG")
    return out.getvalue()


def to_svg(matrix: np.ndarray, scale: int = 1) -> str:
    """The symbol as an SVG document, one rectangle per run of dark modules, crisp at any zoom."""
    matrix = np.asarray(matrix, dtype=bool)
    if matrix.ndim != 2:
        raise ValueError("a symbol is a 2-D bool array")
    height, width = matrix.shape
    parts = []
    for y in range(height):
        row = matrix[y]
        x = 0
        while x < width:
            if row[x]:
                start = x
                while x < width and row[x]:
                    x += 1
                parts.append(f"M{start} {y}h{x - start}v1h-{x - start}z")
            else:
                x += 1
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{width * scale}" height="{height * scale}" '
            f'viewBox="0 0 {width} {height}" shape-rendering="crispEdges">'
            f'<rect width="{width}" height="{height}" fill="#fff"/>'
            f'<path fill="#000" d="{"".join(parts)}"/></svg>\n')


def writable_formats() -> list[Format]:
    """The formats ``write`` draws."""
    return [Format(v) for v in _kodrin.writable_formats()]
