// The Python extension: the library's reader, writer and content parser behind a small native
// surface that kodrin/__init__.py turns into the Python API. Pixels arrive as one contiguous
// buffer with an explicit channel count, so the layout is never guessed; decoding runs without
// the interpreter lock, so threads read in parallel.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kodrin/ParsedOutput.h"
#include "kodrin/client/result/ResultParser.h"
#include "kodrin/core/BarcodeFormat.h"
#include "kodrin/core/ErrorCorrectionLevel.h"
#include "kodrin/core/Errors.h"
#include "kodrin/core/Result.h"
#include "kodrin/reader/BarcodeReader.h"
#include "kodrin/reader/MultiFormatReader.h"
#include "kodrin/writer/MultiFormatWriter.h"

namespace py = pybind11;
using namespace Kodrin;

namespace {

// Library text is UTF-8; anything else would be a bug, but it must not become an exception in the
// middle of a read, so invalid bytes turn into U+FFFD.
py::str toPyStr(const std::string& text) {
  // The "replace" error handler turns each invalid UTF-8 sequence into U+FFFD instead of failing,
  // so a null return only happens when Python itself raised an error (for example, out of memory),
  // and error_already_set carries that error onward.
  PyObject* s = PyUnicode_DecodeUTF8(text.data(), static_cast<Py_ssize_t>(text.size()), "replace");
  if (!s) throw py::error_already_set();
  // reinterpret_steal takes over the new reference returned by the C API without adding another,
  // so the returned str owns it and nothing leaks.
  return py::reinterpret_steal<py::str>(s);
}

// Gives the key each metadata kind gets in the Python metadata dict.
const char* metadataName(ResultMetadataType type) {
  switch (type) {
    case ResultMetadataType::OTHER:
      return "OTHER";
    case ResultMetadataType::ORIENTATION:
      return "ORIENTATION";
    case ResultMetadataType::BYTE_SEGMENTS:
      return "BYTE_SEGMENTS";
    case ResultMetadataType::ERROR_CORRECTION_LEVEL:
      return "ERROR_CORRECTION_LEVEL";
    case ResultMetadataType::ISSUE_NUMBER:
      return "ISSUE_NUMBER";
    case ResultMetadataType::SUGGESTED_PRICE:
      return "SUGGESTED_PRICE";
    case ResultMetadataType::POSSIBLE_COUNTRY:
      return "POSSIBLE_COUNTRY";
    case ResultMetadataType::UPC_EAN_EXTENSION:
      return "UPC_EAN_EXTENSION";
    case ResultMetadataType::STRUCTURED_APPEND_SEQUENCE:
      return "STRUCTURED_APPEND_SEQUENCE";
    case ResultMetadataType::STRUCTURED_APPEND_PARITY:
      return "STRUCTURED_APPEND_PARITY";
    case ResultMetadataType::PDF417_EXTRA_METADATA:
      return "PDF417_EXTRA_METADATA";
    case ResultMetadataType::AZTEC_EXTRA_METADATA:
      return "AZTEC_EXTRA_METADATA";
  }
  // Reached only for a value outside the listed enumerators; such a value shares the OTHER key, so
  // in metadata() a later entry under that key overwrites an earlier one.
  return "OTHER";
}

// Plain values become Python values; the symbology records have no Python form yet and are left
// out rather than shown half.
py::object metadataValue(const ResultMetadataValue& value) {
  // Tries the alternatives in turn: int, then string, then byte segments. get_if returns null for
  // any alternative the variant does not hold, so only the matching branch runs.
  if (const int* i = std::get_if<int>(&value)) return py::int_(*i);
  if (const std::string* s = std::get_if<std::string>(&value)) return toPyStr(*s);
  // Each segment becomes its own bytes object, so segment boundaries survive as list items in
  // their stored order.
  if (const ByteSegments* segments = std::get_if<ByteSegments>(&value)) {
    py::list list;
    for (const auto& segment : *segments)
      list.append(py::bytes(reinterpret_cast<const char*>(segment.data()), segment.size()));
    return list;
  }
  // None means the value has no Python form; metadata() skips these, so the dict never holds None.
  return py::none();
}

// One decoded barcode as the Python layer sees it; it keeps the library's result for parsing.
struct NativeResult {
  // The shared pointer keeps the library's result alive for as long as any copy of this
  // NativeResult exists.
  std::shared_ptr<Result> result;

  // The enumeration's integer value, the same number formats() pairs with the format's name.
  int format() const { return static_cast<int>(result->BarcodeFormat()); }
  // A result without text gives None rather than an empty string, so Python can tell missing text
  // from empty text.
  py::object text() const { return result->Text() ? py::object(toPyStr(*result->Text())) : py::none(); }
  py::object bytes() const {
    const auto& raw = result->RawBytes();
    if (!raw) return py::none();
    return py::bytes(reinterpret_cast<const char*>(raw->data()), raw->size());
  }
  py::list points() const {
    py::list list;
    // A result with no points gives an empty list, not None; each point is an (x, y) tuple in
    // stored order.
    if (result->ResultPoints())
      for (const ResultPoint& p : *result->ResultPoints()) list.append(py::make_tuple(p.X(), p.Y()));
    return list;
  }
  py::dict metadata() const {
    py::dict dict;
    if (result->ResultMetadata())
      for (const auto& [type, value] : *result->ResultMetadata()) {
        py::object v = metadataValue(value);
        // Entries without a Python form are dropped, so a kind absent from the dict may still have
        // been in the result.
        if (!v.is_none()) dict[metadataName(type)] = v;
      }
    return dict;
  }
  std::string parsedJson() const {
    // Content parsing runs again on every call; nothing is cached.
    const auto parsed = Client::Result::ResultParser::parseResult(*result);
    return KodrinCli::parsedToJson(*parsed).dump();
  }
};

// These defaults are what _time_decode uses: every search mode on, pure mode off, all formats,
// multiple results.
struct ReadOptions {
  std::optional<std::vector<int>> formats;
  bool tryHarder = true;
  bool tryInverted = true;
  bool autoRotate = true;
  bool pure = false;
  std::optional<std::string> charset;
  // When set, decode() uses DecodeMultiple and may return several results; otherwise it returns at
  // most one.
  bool multiple = true;
};

std::vector<NativeResult> decode(py::buffer buffer, int width, int height, int channels,
                                 const ReadOptions& o) {
  // Only a flat buffer of single bytes with unit stride passes, so info.ptr can be read as one
  // plain run of bytes; a numpy array of shape (h, w, 3) has ndim 3 and is refused until it is
  // flattened.
  const py::buffer_info info = buffer.request();
  if (info.itemsize != 1 || info.ndim != 1 || info.strides[0] != 1)
    throw ArgumentException("pixels must be one contiguous run of bytes");
  BitmapFormat format;
  // The channel count alone picks the layout: 1 is grey, 3 is RGB, 4 is RGBA.
  switch (channels) {
    case 1:
      format = BitmapFormat::Gray8;
      break;
    case 3:
      format = BitmapFormat::RGB24;
      break;
    case 4:
      format = BitmapFormat::RGBA32;
      break;
    default:
      throw ArgumentException("channels must be 1, 3 or 4");
  }
  if (width <= 0 || height <= 0) throw ArgumentException("image must have a width and a height");
  // The multiplication is widened to py::ssize_t before it is done; for example, 2000 x 1500 x 4
  // channels gives 12,000,000 bytes.
  const auto expected = static_cast<py::ssize_t>(width) * height * channels;
  // A longer buffer is accepted; only its first expected bytes are used below.
  if (info.size < expected) throw ArgumentException("pixel buffer is shorter than width x height x channels");

  BarcodeReader reader;
  auto options = reader.Options();
  options->setTryHarder(o.tryHarder);
  options->setPureBarcode(o.pure);
  // Python text is what was encoded: line feeds stay line feeds.
  options->setKeepLineBreaks(true);
  if (o.charset) options->setCharacterSet(*o.charset);
  if (o.formats) {
    std::vector<BarcodeFormat> formats;
    // Each int is taken as the enumeration value that formats() reports.
    for (int f : *o.formats) formats.push_back(static_cast<BarcodeFormat>(f));
    options->setPossibleFormats(formats);
  }
  // Inversion and rotation are set on the reader itself, not through its options.
  reader.setTryInverted(o.tryInverted);
  reader.setAutoRotate(o.autoRotate);

  // The span covers exactly expected bytes, so any tail of a longer buffer is ignored.
  const std::span<const std::uint8_t> pixels(static_cast<const std::uint8_t*>(info.ptr),
                                             static_cast<std::size_t>(expected));
  std::vector<NativeResult> results;
  {
    // The interpreter lock is released only around the decode calls, and no Python object is
    // touched inside; results hold only C++ shared pointers until they are returned.
    py::gil_scoped_release release;
    if (o.multiple) {
      // When nothing is found, nothing is added, so a failed read returns an empty list rather
      // than raising.
      if (auto found = reader.DecodeMultiple(pixels, width, height, format))
        for (auto& r : *found) results.push_back({r});
    } else if (auto r = reader.Decode(pixels, width, height, format)) {
      results.push_back({r});
    }
  }
  return results;
}

// Encode options by name. Values keep their Python type, except where a hint has a type of its
// own (the QR Code level by letter, the Data Matrix shape, PDF417 compaction and level).
EncodeHints encodeHints(BarcodeFormat format, const py::dict& options) {
  // Several Python names map to one hint (charset and character_set, compact and pdf417_compact,
  // and others), so passing two aliases sets the same hint type twice.
  static const std::map<std::string, EncodeHintType> names = {
      {"error_correction", EncodeHintType::ERROR_CORRECTION},
      {"character_set", EncodeHintType::CHARACTER_SET},
      {"charset", EncodeHintType::CHARACTER_SET},
      {"pure_barcode", EncodeHintType::PURE_BARCODE},
      {"pdf417_compact", EncodeHintType::PDF417_COMPACT},
      {"compact", EncodeHintType::PDF417_COMPACT},
      {"pdf417_compaction", EncodeHintType::PDF417_COMPACTION},
      {"compaction", EncodeHintType::PDF417_COMPACTION},
      {"disable_eci", EncodeHintType::DISABLE_ECI},
      {"data_matrix_shape", EncodeHintType::DATA_MATRIX_SHAPE},
      {"shape", EncodeHintType::DATA_MATRIX_SHAPE},
      {"code128_force_codeset_b", EncodeHintType::CODE128_FORCE_CODESET_B},
      {"data_matrix_default_encodation", EncodeHintType::DATA_MATRIX_DEFAULT_ENCODATION},
      {"aztec_layers", EncodeHintType::AZTEC_LAYERS},
      {"layers", EncodeHintType::AZTEC_LAYERS},
  };
  EncodeHints hints;
  for (const auto& [key, value] : options) {
    const std::string name = py::str(key);
    const auto it = names.find(name);
    // An unknown name is refused; the translator registered in the module turns this into
    // ValueError.
    if (it == names.end()) throw ArgumentException("unknown option '" + name + "'");
    const EncodeHintType type = it->second;
    // A letter level is taken only for QR Code; for any other format, a str error_correction falls
    // through to the generic string branch.
    if (type == EncodeHintType::ERROR_CORRECTION && format == BarcodeFormat::QR_CODE &&
        py::isinstance<py::str>(value)) {
      const std::string level = py::str(value);
      std::shared_ptr<const QrCode::Internal::ErrorCorrectionLevel> found;
      // Compares the upper-cased single letter with the first character of the Name() of each
      // level, ordinals 0 to 3. For example, "q" becomes 'Q' and matches the level named with Q; a
      // string longer than one character never matches.
      for (int ordinal = 0; ordinal < 4; ordinal++) {
        const auto& l = QrCode::Internal::ErrorCorrectionLevel::forOrdinal(ordinal);
        if (level.size() == 1 && std::toupper(static_cast<unsigned char>(level[0])) == l->Name()[0])
          found = l;
      }
      if (!found) throw ArgumentException("error_correction for QR_CODE is one of L, M, Q, H");
      hints.set(type, found);
    } else if (type == EncodeHintType::ERROR_CORRECTION && format == BarcodeFormat::PDF_417 &&
               py::isinstance<py::int_>(value)) {
      const int level = value.cast<int>();
      if (level < 0 || level > 8)
        throw ArgumentException("error_correction for PDF_417 is a level from 0 to 8");
      hints.set(type, static_cast<PDF417ErrorCorrectionLevel>(level));
    } else if (type == EncodeHintType::DATA_MATRIX_SHAPE) {
      // py::str applies Python's str(), so a non-string such as 1 becomes "1" and is then refused
      // by the comparisons.
      const std::string shape = py::str(value);
      if (shape == "square")
        hints.set(type, SymbolShapeHint::FORCE_SQUARE);
      else if (shape == "rectangle")
        hints.set(type, SymbolShapeHint::FORCE_RECTANGLE);
      else if (shape == "any")
        hints.set(type, SymbolShapeHint::FORCE_NONE);
      else
        throw ArgumentException("shape is one of 'square', 'rectangle', 'any'");
    } else if (type == EncodeHintType::PDF417_COMPACTION) {
      const std::string c = py::str(value);
      if (c == "auto")
        hints.set(type, Compaction::AUTO);
      else if (c == "text")
        hints.set(type, Compaction::TEXT);
      else if (c == "byte")
        hints.set(type, Compaction::BYTE);
      else if (c == "numeric")
        hints.set(type, Compaction::NUMERIC);
      else
        throw ArgumentException("compaction is one of 'auto', 'text', 'byte', 'numeric'");
    } else if (py::isinstance<py::bool_>(value)) {
      hints.set(type, value.cast<bool>());
    } else if (py::isinstance<py::int_>(value)) {
      hints.set(type, value.cast<int>());
    } else if (py::isinstance<py::str>(value)) {
      hints.set(type, std::string(py::str(value)));
    } else {
      throw ArgumentException("option '" + name + "' takes a bool, an int or a str");
    }
  }
  return hints;
}

// Returns a bool array of shape (height, width), so array[y][x] holds module (x, y).
py::array_t<bool> encode(int format, const std::string& text, int width, int height,
                         std::optional<int> margin, const py::dict& options) {
  const auto barcodeFormat = static_cast<BarcodeFormat>(format);
  EncodeHints hints = encodeHints(barcodeFormat, options);
  // No option name maps to MARGIN, so this argument is its only source; None leaves the hint
  // unset.
  if (margin) hints.set(EncodeHintType::MARGIN, *margin);
  BitMatrix matrix = [&] {
    // The lock is released only while the writer runs; a WriterException leaves the lambda after
    // the guard has taken the lock back, and then reaches the translator.
    py::gil_scoped_release release;
    return MultiFormatWriter().encode(text, barcodeFormat, width, height, &hints);
  }();
  py::array_t<bool> array({matrix.Height(), matrix.Width()});
  auto view = array.mutable_unchecked<2>();
  // get takes (x, y) while the numpy view takes (row, column), which is why the indices are
  // swapped.
  for (int y = 0; y < matrix.Height(); y++)
    for (int x = 0; x < matrix.Width(); x++) view(y, x) = matrix.get(x, y);
  return array;
}

}  // namespace

PYBIND11_MODULE(_kodrin, m) {
  m.doc() = "Native core of the kodrin package; use the functions of kodrin itself.";

  // Static, so the Python exception type lives as long as the module; WriterError derives from
  // Python's Exception.
  static py::exception<WriterException> writerError(m, "WriterError", PyExc_Exception);
  // Runs when a C++ exception leaves a bound function. Each listed library error becomes the
  // matching Python exception; any other type is rethrown out of this lambda and passes to
  // pybind11's remaining translators.
  py::register_exception_translator([](std::exception_ptr p) {
    try {
      if (p) std::rethrow_exception(p);
    } catch (const WriterException& e) {
      writerError(e.what());
    } catch (const ArgumentException& e) {
      PyErr_SetString(PyExc_ValueError, e.what());
    } catch (const InvalidCastException& e) {
      PyErr_SetString(PyExc_TypeError, e.what());
    } catch (const IndexOutOfRangeException& e) {
      PyErr_SetString(PyExc_IndexError, e.what());
    } catch (const NotSupportedException& e) {
      PyErr_SetString(PyExc_NotImplementedError, e.what());
    }
  });

  // Each property access builds a new Python object from the stored result; for example, points
  // returns a fresh list every time.
  py::class_<NativeResult>(m, "NativeResult")
      .def_property_readonly("format", &NativeResult::format)
      .def_property_readonly("text", &NativeResult::text)
      .def_property_readonly("bytes", &NativeResult::bytes)
      .def_property_readonly("points", &NativeResult::points)
      .def_property_readonly("metadata", &NativeResult::metadata)
      .def("parsed_json", &NativeResult::parsedJson);

  // No argument has a default at this level, so every caller passes all eleven.
  m.def(
      "decode",
      [](py::buffer buffer, int width, int height, int channels, std::optional<std::vector<int>> formats,
         bool tryHarder, bool tryInverted, bool autoRotate, bool pure, std::optional<std::string> charset,
         bool multiple) {
        return decode(buffer, width, height, channels,
                      ReadOptions{std::move(formats), tryHarder, tryInverted, autoRotate, pure,
                                  std::move(charset), multiple});
      },
      py::arg("pixels"), py::arg("width"), py::arg("height"), py::arg("channels"), py::arg("formats"),
      py::arg("try_harder"), py::arg("try_inverted"), py::arg("auto_rotate"), py::arg("pure"),
      py::arg("charset"), py::arg("multiple"));
  m.def("encode", &encode, py::arg("format"), py::arg("text"), py::arg("width"), py::arg("height"),
        py::arg("margin"), py::arg("options"));

  // For the binding's own benchmark: the same decode `repeats` times inside C++, in seconds, so the
  // cost of the Python layer can be told apart from the library's.
  m.def(
      "_time_decode",
      [](py::buffer buffer, int width, int height, int channels, int repeats) {
        // Uses the ReadOptions defaults, so every repeat runs the full multi-result, try-harder
        // search.
        ReadOptions o;
        const auto start = std::chrono::steady_clock::now();
        // Results are discarded; the buffer checks and the lock release happen on each repeat, so
        // they are part of the measured time.
        for (int i = 0; i < repeats; i++) decode(buffer, width, height, channels, o);
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      },
      py::arg("pixels"), py::arg("width"), py::arg("height"), py::arg("channels"), py::arg("repeats"));
  m.def("formats", [] {
    std::vector<std::pair<std::string, int>> list;
    // Pairs each name with the integer that format() returns and that decode's formats list
    // expects.
    for (BarcodeFormat f : allBarcodeFormats()) list.emplace_back(toString(f), static_cast<int>(f));
    return list;
  });
  m.def("writable_formats", [] {
    std::vector<int> list;
    for (BarcodeFormat f : MultiFormatWriter::SupportedWriters()) list.push_back(static_cast<int>(f));
    return list;
  });
  m.attr("__version__") = KODRIN_VERSION;
}
