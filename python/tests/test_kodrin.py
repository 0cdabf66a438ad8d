"""The Python package against peer-made symbols, every pixel layout it accepts, and its errors."""

import io
import shutil
import subprocess
import tempfile
import threading
from pathlib import Path

import numpy as np
import pytest
from PIL import Image

import kodrin

TEXTS = [
    "Hello, World",
    "https://example.org/a?b=c",
    "Grüße aus Köln",  # Latin-1
    "Привет, мир",  # Cyrillic
    "バーコード",  # Japanese
    "line one\nline two\n",
]


def need(program):
    # A missing peer is a broken test machine, not a reason to pass quietly.
    path = shutil.which(program)
    assert path, f"{program} is missing: run scripts/install-deps.sh"
    return path


def padded(grey, border=40, fill=255):
    return np.pad(grey, border, constant_values=fill)


def qrencode_image(text, scale=4):
    need("qrencode")
    png = subprocess.run(["qrencode", "-8", "-s", str(scale), "-m", "4", "-o", "-", text.encode()],
                         check=True, capture_output=True).stdout
    return Image.open(io.BytesIO(png))


def zint_image(barcode, data, *extra):
    need("zint")
    with tempfile.TemporaryDirectory() as d:
        out = Path(d) / "z.png"
        subprocess.run(["zint", f"--barcode={barcode}", "-o", str(out), "--scale=2", *extra, "-d", data],
                       check=True, capture_output=True)
        return Image.open(out).convert("L").copy()


def segno_image(text, scale=4):
    import segno

    out = io.BytesIO()
    segno.make_qr(text, encoding="utf-8").save(out, kind="png", scale=scale, border=4)
    return Image.open(io.BytesIO(out.getvalue()))


def zbar_texts(png_bytes):
    need("zbarimg")
    with tempfile.TemporaryDirectory() as d:
        path = Path(d) / "s.png"
        path.write_bytes(png_bytes)
        r = subprocess.run(["zbarimg", "--raw", "-q", "--nodbus", "-Sbinary", str(path)], capture_output=True)
        return r.stdout


@pytest.mark.parametrize("text", TEXTS)
def test_peer_qr_symbols_read_exactly(text):
    for image in (qrencode_image(text), segno_image(text)):
        results = kodrin.read(image)
        assert [r.text for r in results] == [text]
        assert results[0].format == kodrin.Format.QR_CODE


@pytest.mark.parametrize("barcode,data,expected,fmt", [
    ("CODE128", "Kodrin-128", "Kodrin-128", "CODE_128"),
    ("EANX", "590123412345", "5901234123457", "EAN_13"),
    ("CODE39", "ABC-123", "ABC-123", "CODE_39"),
    ("QRCODE", "zint QR", "zint QR", "QR_CODE"),
])
def test_zint_symbols(barcode, data, expected, fmt):
    image = zint_image(barcode, data)
    results = kodrin.read(padded(np.asarray(image)))
    assert [(r.format.name, r.text) for r in results] == [(fmt, expected)]


def layouts(grey):
    """The same picture in every array layout the reader must take as it is."""
    rgb = np.stack([grey] * 3, axis=2)
    rgba = np.dstack([rgb, np.full(grey.shape, 255, np.uint8)])
    big = np.full((grey.shape[0] + 20, grey.shape[1] + 30), 255, np.uint8)
    big[10:-10, 15:-15] = grey
    return {
        "grey": grey,
        "grey F-order": np.asfortranarray(grey),
        "grey sliced view": big[10:-10, 15:-15],
        "grey H x W x 1": grey[:, :, None],
        "rgb": rgb,
        "rgb F-order": np.asfortranarray(rgb),
        "rgb channel-strided view": np.dstack([rgb, rgb])[:, :, ::2],
        "rgba": rgba,
        "rgba transposed twice": rgba.transpose(1, 0, 2).transpose(1, 0, 2),
        "bool": grey < 128,
    }


def test_every_array_layout_reads_the_same():
    grey = np.asarray(qrencode_image("layouts", scale=3).convert("L"))
    for name, array in layouts(grey).items():
        results = kodrin.read(array)
        assert [r.text for r in results] == ["layouts"], name


def test_colour_channels_are_not_guessed():
    # The symbol lives in green and blue only; a reader that took the first channel would see a
    # blank red page.
    grey = np.asarray(qrencode_image("channels", scale=3).convert("L"))
    rgb = np.stack([np.full_like(grey, 255), grey, grey], axis=2)
    assert [r.text for r in kodrin.read(rgb)] == ["channels"]


@pytest.mark.parametrize("mode", ["1", "L", "P", "RGB", "RGBA", "LA", "I;16", "I", "CMYK", "YCbCr"])
def test_every_pil_mode(mode):
    base = qrencode_image("mode " + mode, scale=3).convert("RGB")
    image = base.convert("L").convert(mode) if mode in ("I;16", "I") else base.convert(mode)
    assert [r.text for r in kodrin.read(image)] == ["mode " + mode]


def test_paths_and_file_bytes(tmp_path):
    image = qrencode_image("from a file")
    path = tmp_path / "q.png"
    image.save(path)
    assert [r.text for r in kodrin.read(path)] == ["from a file"]
    assert [r.text for r in kodrin.read(str(path))] == ["from a file"]
    assert [r.text for r in kodrin.read(path.read_bytes())] == ["from a file"]
    jpeg = io.BytesIO()
    image.convert("RGB").save(jpeg, format="JPEG", quality=80)
    assert [r.text for r in kodrin.read(jpeg.getvalue())] == ["from a file"]


def test_result_fields():
    image = np.asarray(qrencode_image("fields", scale=4).convert("L"))
    (r,) = kodrin.read(image)
    assert r.bytes is not None and len(r.bytes) > 0
    assert len(r.points) >= 3 and all(0 <= x <= image.shape[1] and 0 <= y <= image.shape[0] for x, y in r.points)
    assert r.orientation == 0
    assert r.metadata["ERROR_CORRECTION_LEVEL"] in ("L", "M", "Q", "H")
    turned = np.rot90(image)
    (t,) = kodrin.read(turned)
    assert t.text == "fields"


def test_nothing_found_is_an_empty_list():
    rng = np.random.default_rng(1)
    for image in (np.zeros((1, 1), np.uint8), np.full((50, 80), 255, np.uint8),
                  rng.integers(0, 256, (300, 400), dtype=np.uint8), np.zeros((3, 5000), np.uint8)):
        assert kodrin.read(image) == []


def test_formats_limit_what_is_read():
    image = qrencode_image("only qr")
    assert kodrin.read(image, formats=["EAN_13"]) == []
    assert [r.text for r in kodrin.read(image, formats=[kodrin.Format.QR_CODE])] == ["only qr"]
    assert [r.text for r in kodrin.read(image, formats="qr_code", multiple=False)] == ["only qr"]


@pytest.mark.parametrize("text", TEXTS)
def test_written_qr_read_back_by_us_and_zbar(text):
    matrix = kodrin.write(kodrin.Format.QR_CODE, text, margin=4)
    assert matrix.dtype == np.bool_ and matrix.ndim == 2
    assert [r.text for r in kodrin.read(kodrin.to_pil(matrix, scale=4))] == [text]
    assert zbar_texts(kodrin.to_png(matrix, scale=4)) == text.encode()


@pytest.mark.parametrize("fmt", ["DATA_MATRIX", "AZTEC", "PDF_417"])
@pytest.mark.parametrize("text", TEXTS)
def test_written_2d_symbols_keep_their_text(fmt, text):
    matrix = kodrin.write(fmt, text)
    assert [r.text for r in kodrin.read(kodrin.to_pil(matrix, scale=4), formats=[fmt])] == [text]


@pytest.mark.parametrize("fmt,text,expected", [
    ("CODE_128", "Kodrin 128", "Kodrin 128"),
    ("EAN_13", "590123412345", "5901234123457"),
    ("CODE_39", "KODRIN-39", "KODRIN-39"),
    ("ITF", "12345678", "12345678"),
])
def test_written_linear_symbols(fmt, text, expected):
    matrix = kodrin.write(fmt, text, height=60, margin=12)
    picture = kodrin.to_png(matrix, scale=2)
    assert [r.text for r in kodrin.read(picture)] == [expected]
    assert zbar_texts(picture).decode() == expected


def test_svg_and_png_helpers():
    matrix = kodrin.write("QR_CODE", "svg", margin=4)
    svg = kodrin.to_svg(matrix, scale=3)
    assert svg.startswith("<svg") and f'width="{matrix.shape[1] * 3}"' in svg
    png = kodrin.to_png(matrix, scale=2)
    assert png[:8] == b"\x89PNG\r\n\x1a\n"
    assert Image.open(io.BytesIO(png)).size == (matrix.shape[1] * 2, matrix.shape[0] * 2)


def test_parsed_content():
    cases = {
        "https://example.org/x": ("URI", {"uri": "https://example.org/x"}),
        "WIFI:S:home;T:WPA;P:secret;;": ("WIFI", {"ssid": "home", "password": "secret"}),
        "MECARD:N:Doe,Jane;TEL:+15551234;EMAIL:jane@example.org;;": ("ADDRESSBOOK", {}),
        "just words": ("TEXT", {"text": "just words"}),
    }
    for text, (kind, fields) in cases.items():
        (r,) = kodrin.read(kodrin.to_pil(kodrin.write("QR_CODE", text, margin=4), scale=3))
        parsed = r.parsed()
        assert parsed.type == kind, text
        for k, v in fields.items():
            assert getattr(parsed, k) == v, (text, k)


def test_errors_have_the_library_messages():
    with pytest.raises(ValueError, match="12 \\(without checksum digit\\) or 13 digits"):
        kodrin.write("EAN_13", "abc")
    with pytest.raises(ValueError, match="unknown format 'NOPE'"):
        kodrin.write("NOPE", "x")
    with pytest.raises(ValueError, match="unknown option 'colour'"):
        kodrin.write("QR_CODE", "x", colour="red")
    with pytest.raises(kodrin.WriterError):
        kodrin.write("QR_CODE", "x" * 8000)
    with pytest.raises(ValueError, match="uint8"):
        kodrin.read(np.zeros((10, 10), np.float32))
    with pytest.raises(ValueError, match="H x W"):
        kodrin.read(np.zeros((10, 10, 2), np.uint8))
    with pytest.raises(ValueError, match="width and a height"):
        kodrin.read(np.zeros((0, 10), np.uint8))
    with pytest.raises(TypeError):
        kodrin.read(12345)
    assert issubclass(kodrin.WriterError, Exception)


def test_threads_read_in_parallel():
    images = [np.asarray(qrencode_image(f"thread {i}", scale=3).convert("L")) for i in range(4)]
    out = [None] * 4

    def work(i):
        for _ in range(5):
            out[i] = [r.text for r in kodrin.read(images[i])]

    threads = [threading.Thread(target=work, args=(i,)) for i in range(4)]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    assert out == [[f"thread {i}"] for i in range(4)]


def test_writable_formats_round_trip_their_names():
    names = {f.name for f in kodrin.writable_formats()}
    assert {"QR_CODE", "CODE_128", "EAN_13"} <= names
