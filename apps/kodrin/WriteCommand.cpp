// kodrin write: encode text into a barcode and write it as PNG, SVG, PBM, text, or to the terminal.
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <iostream>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "kodrin/Commands.h"
#include "kodrin/Output.h"
#include "kodrin/SymbolLayout.h"
#include "kodrin/Version.h"
#include "kodrin/common/CharacterSets.h"
#include "kodrin/core/Checked.h"
#include "kodrin/core/ErrorCorrectionLevel.h"
#include "kodrin/core/HintMap.h"
#include "kodrin/oned/OneDimensionalCodeWriter.h"
#include "kodrin/writer/MultiFormatWriter.h"

namespace KodrinCli {

using Kodrin::BarcodeFormat;
using Kodrin::EncodeHintType;

namespace {

// An option that sets one encode hint for the formats that understand it. A flag stores true; a
// valued option stores what `parse` makes of its text (parse throws std::invalid_argument with a
// message for a bad value). A new symbology option is one more row here.
struct HintOption {
  const char* names;  // CLI names, e.g. "--code-set-b" or "-e,--ec-level"
  EncodeHintType hint;
  Kodrin::HintValue (*parse)(const std::string&);  // nullptr: a flag
  std::vector<BarcodeFormat> formats;              // the formats it applies to
  const char* help;
};

std::string lowerCase(const std::string& text) {
  std::string s = text;
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// QR Code error-correction level by name, in either case.
Kodrin::HintValue parseEcLevel(const std::string& text) {
  for (int ordinal = 0; ordinal < 4; ordinal++) {
    const auto& level = Kodrin::QrCode::Internal::ErrorCorrectionLevel::forOrdinal(ordinal);
    if (text.size() == 1 && std::toupper(static_cast<unsigned char>(text[0])) == level->Name()[0])
      return level;
  }
  throw std::invalid_argument("expected L, M, Q or H, got '" + text + "'");
}

// Data Matrix symbol shape: square, rectangle or auto (the smallest of either).
Kodrin::HintValue parseShape(const std::string& text) {
  const std::string name = lowerCase(text);
  if (name == "square") return Kodrin::SymbolShapeHint::FORCE_SQUARE;
  if (name == "rectangle" || name == "rect") return Kodrin::SymbolShapeHint::FORCE_RECTANGLE;
  if (name == "auto" || name == "any") return Kodrin::SymbolShapeHint::FORCE_NONE;
  throw std::invalid_argument("expected square, rectangle or auto, got '" + text + "'");
}

// A symbol size in modules, COLUMNSxROWS (e.g. 24x24 or 36x12), or one number for a square.
Kodrin::HintValue parseSize(const std::string& text) {
  const std::size_t x = lowerCase(text).find('x');
  const std::string w = x == std::string::npos ? text : text.substr(0, x);
  const std::string h = x == std::string::npos ? text : text.substr(x + 1);
  auto number = [&](const std::string& s) {
    int value = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    if (ec != std::errc() || end != s.data() + s.size() || s.empty() || value < 0 || value > 1000)
      throw std::invalid_argument("expected a size such as 24x24 or 36x12, got '" + text + "'");
    return value;
  };
  return std::make_shared<const Kodrin::Dimension>(number(w), number(h));
}

// The Data Matrix encodation the encoder starts in.
Kodrin::HintValue parseEncodation(const std::string& text) {
  static const char* const names[] = {"ascii", "c40", "text", "x12", "edifact", "base256"};
  const std::string name = lowerCase(text);
  for (int i = 0; i < 6; i++)
    if (name == names[i]) return i;
  throw std::invalid_argument("expected ascii, c40, text, x12, edifact or base256, got '" + text + "'");
}

// A whole number, kept as text for the writer to range-check with its own message.
Kodrin::HintValue parseInteger(const std::string& text) {
  std::size_t used = 0;
  try {
    (void)std::stoi(text, &used);
  } catch (const std::exception&) {
    used = 0;
  }
  if (used == 0 || used != text.size())
    throw std::invalid_argument("expected a whole number, got '" + text + "'");
  return std::stoi(text);
}

// A character set the library can convert to, under any of its names.
Kodrin::HintValue parseCharset(const std::string& text) {
  if (!Kodrin::Common::CharacterSets::isSupported(text))
    throw std::invalid_argument("unknown character set '" + text + "'");
  return text;
}

// PDF417 error-correction level, 0 to 8.
Kodrin::HintValue parsePdf417Level(const std::string& text) {
  if (text.size() == 1 && text[0] >= '0' && text[0] <= '8') return text[0] - '0';
  throw std::invalid_argument("expected a level from 0 to 8, got '" + text + "'");
}

// PDF417 compaction by name, in any case.
Kodrin::HintValue parseCompaction(const std::string& text) {
  std::string upper;
  for (char c : text) upper += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (upper == "AUTO") return Kodrin::Compaction::AUTO;
  if (upper == "TEXT") return Kodrin::Compaction::TEXT;
  if (upper == "BYTE") return Kodrin::Compaction::BYTE;
  if (upper == "NUMERIC") return Kodrin::Compaction::NUMERIC;
  throw std::invalid_argument("expected auto, text, byte or numeric, got '" + text + "'");
}

// "N" or "MIN-MAX" within [lowest, highest].
std::pair<int, int> parseRange(const std::string& text, int lowest, int highest) {
  const auto dash = text.find('-');
  auto number = [&](const std::string& part) {
    if (part.empty() || part.size() > 3 ||
        !std::all_of(part.begin(), part.end(), [](char c) { return c >= '0' && c <= '9'; }))
      throw std::invalid_argument("expected N or MIN-MAX, got '" + text + "'");
    return std::stoi(part);
  };
  const int low = number(text.substr(0, dash));
  const int high = dash == std::string::npos ? low : number(text.substr(dash + 1));
  if (low < lowest || high > highest || low > high)
    throw std::invalid_argument("expected numbers from " + std::to_string(lowest) + " to " +
                                std::to_string(highest) + ", smallest first, got '" + text + "'");
  return {low, high};
}

const std::vector<HintOption>& hintOptions() {
  static const std::vector<HintOption> options = {
      {"--code-set-b",
       EncodeHintType::CODE128_FORCE_CODESET_B,
       nullptr,
       {BarcodeFormat::CODE_128},
       "Code 128: use code set B only, never the digit-pair set C"},
      {"-e,--ec-level",
       EncodeHintType::ERROR_CORRECTION,
       &parseEcLevel,
       {BarcodeFormat::QR_CODE},
       "QR Code: error-correction level L (7 %), M (15 %), Q (25 %) or H (30 %); default L"},
      {"--charset",
       EncodeHintType::CHARACTER_SET,
       &parseCharset,
       {BarcodeFormat::QR_CODE, BarcodeFormat::PDF_417, BarcodeFormat::AZTEC, BarcodeFormat::DATA_MATRIX},
       "QR Code, PDF417, Aztec, Data Matrix: character set of the text's bytes, e.g. UTF-8 or Shift_JIS "
       "(default: ASCII as it is, other text as UTF-8; Data Matrix: ISO-8859-1 where it fits)"},
      {"--no-eci",
       EncodeHintType::DISABLE_ECI,
       nullptr,
       {BarcodeFormat::QR_CODE, BarcodeFormat::PDF_417, BarcodeFormat::DATA_MATRIX},
       "QR Code, PDF417, Data Matrix: do not announce the character set with an ECI header"},
      {"--level",
       EncodeHintType::ERROR_CORRECTION,
       &parsePdf417Level,
       {BarcodeFormat::PDF_417},
       "PDF417: error-correction level 0 to 8 (2^(level+1) codewords); default 2"},
      {"--compaction",
       EncodeHintType::PDF417_COMPACTION,
       &parseCompaction,
       {BarcodeFormat::PDF_417},
       "PDF417: auto (default), text, byte or numeric"},
      {"--compact",
       EncodeHintType::PDF417_COMPACT,
       nullptr,
       {BarcodeFormat::PDF_417},
       "PDF417: compact symbol (no right row indicator, a one-module stop bar)"},
      {"--shape",
       EncodeHintType::DATA_MATRIX_SHAPE,
       &parseShape,
       {BarcodeFormat::DATA_MATRIX},
       "Data Matrix: symbol shape square, rectangle or auto (default: the smallest of either)"},
      {"--min-size",
       EncodeHintType::MIN_SIZE,
       &parseSize,
       {BarcodeFormat::DATA_MATRIX},
       "Data Matrix: smallest symbol in modules, COLUMNSxROWS (e.g. 24x24)"},
      {"--max-size",
       EncodeHintType::MAX_SIZE,
       &parseSize,
       {BarcodeFormat::DATA_MATRIX},
       "Data Matrix: largest symbol in modules, COLUMNSxROWS (e.g. 48x48)"},
      {"--encodation",
       EncodeHintType::DATA_MATRIX_DEFAULT_ENCODATION,
       &parseEncodation,
       {BarcodeFormat::DATA_MATRIX},
       "Data Matrix: encodation to start in: ascii (default), c40, text, x12, edifact or base256"},
      {"--ec-percent",
       EncodeHintType::ERROR_CORRECTION,
       &parseInteger,
       {BarcodeFormat::AZTEC},
       "Aztec: minimum share of check words in percent, 0-95 (default 33)"},
      {"--layers",
       EncodeHintType::AZTEC_LAYERS,
       &parseInteger,
       {BarcodeFormat::AZTEC},
       "Aztec: symbol size: 1-32 full-range layers, -1 to -4 compact layers, 0 the smallest that fits "
       "(default)"},
  };
  return options;
}

// What each format takes, for the help text; formats that land later show without a note.
const std::map<BarcodeFormat, const char*>& formatNotes() {
  static const std::map<BarcodeFormat, const char*> notes = {
      {BarcodeFormat::EAN_8, "7 digits (check digit added) or 8"},
      {BarcodeFormat::EAN_13, "12 digits (check digit added) or 13 with a valid check digit"},
      {BarcodeFormat::UPC_A, "11 digits (check digit added) or 12 with a valid check digit"},
      {BarcodeFormat::QR_CODE, "any text"},
      {BarcodeFormat::CODE_39, "up to 80 of 0-9 A-Z - . space $ / + %"},
      {BarcodeFormat::CODE_128, "1 to 80 printable ASCII characters (space to ~; no TAB or line feed)"},
      {BarcodeFormat::ITF, "an even number of digits, up to 80"},
      {BarcodeFormat::PDF_417, "any text"},
      {BarcodeFormat::CODABAR, "digits and - $ : / . + between start/stop letters A-D (e.g. A1234B)"},
      {BarcodeFormat::MSI, "digits"},
      {BarcodeFormat::PLESSEY, "hexadecimal digits 0-9 A-F"},
      {BarcodeFormat::DATA_MATRIX, "any text"},
      {BarcodeFormat::AZTEC, "any text"},
  };
  return notes;
}

// The human-readable line: the text, with the check digit the EAN/UPC writers complete.
std::string captionFor(BarcodeFormat format, const std::string& text) {
  const bool digits = std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
  if (digits && ((format == BarcodeFormat::EAN_8 && text.size() == 7) ||
                 (format == BarcodeFormat::EAN_13 && text.size() == 12) ||
                 (format == BarcodeFormat::UPC_A && text.size() == 11)))
    return Kodrin::OneD::OneDimensionalCodeWriter::CalculateChecksumDigitModulo10(text);
  return text;
}

std::string supportedFormatList() {
  std::string list;
  for (BarcodeFormat f : Kodrin::MultiFormatWriter::SupportedWriters()) {
    if (!list.empty()) list += ", ";
    list += Kodrin::toString(f);
  }
  return list;
}

std::string helpFooter() {
  std::string s = "Formats (any case; '_' and '-' may be left out):\n";
  for (BarcodeFormat f : Kodrin::MultiFormatWriter::SupportedWriters()) {
    std::string name = Kodrin::toString(f);
    s += "  " + name + std::string(name.size() < 14 ? 14 - name.size() : 1, ' ');
    const auto it = formatNotes().find(f);
    s += it != formatNotes().end() ? it->second : "";
    s += "\n";
  }
  s += "\nOutput:\n"
       "  The type follows the extension of -o FILE: .png (lossless image), .svg (vector, one\n"
       "  rectangle per run of dark modules), .pbm (portable bitmap) or .txt (the module matrix,\n"
       "  '#' dark and '.' light). Without -o the symbol goes to standard output: drawn with\n"
       "  Unicode half blocks when that is a terminal, else as .txt; --type chooses another form.\n"
       "  Without --width and --height an image has 4 pixels per module (--scale changes that);\n"
       "  either alone keeps the symbol's shape. The quiet zone is the format's standard one:\n"
       "  EAN-13 11 modules left and 7 right, EAN-8 7, UPC-A 9, other linear formats 10 a side,\n"
       "  QR Code 4 all round (--margin sets N modules on each side).\n"
       "\nExit status: 0 on success, 2 on a usage error, content the format cannot hold, or a file\n"
       "that cannot be written (no partial file is left behind).\n"
       "\nExamples:\n"
       "  kodrin write -f CODE_128 \"Hello\" -o hello.svg\n"
       "  kodrin write -f EAN_13 590123412345 -o product.png\n"
       "  echo 12345670 | kodrin write -f itf - -o box.png\n";
  return s;
}

// Pixels per cell and canvas for the requested size. Without a size: `scale` pixels per module.
// A width or a height alone keeps the symbol's shape (a 2D symbol's aspect, a linear symbol's bar
// height); the symbol takes the largest whole scale that fits and is centred, the surplus light.
// False for a negative size.
bool sizeToPixels(RenderOptions& render, const Kodrin::BitMatrix& matrix, int width, int height, int scale) {
  if (width < 0 || height < 0) return false;
  if (width == 0 && height == 0) {
    render.scale = scale;
    return true;
  }
  const bool linear = matrix.Height() == 1;
  const std::int64_t cellsWide = matrix.Width();
  const std::int64_t cellsHigh = linear ? render.barHeight : matrix.Height();
  if (width == 0) width = static_cast<int>(std::min<std::int64_t>(INT32_MAX, height * cellsWide / cellsHigh));
  if (height == 0 && !linear)
    height = static_cast<int>(std::min<std::int64_t>(INT32_MAX, width * cellsHigh / cellsWide));
  render.scale = static_cast<int>(std::max<std::int64_t>(1, width / cellsWide));
  if (!linear)
    render.scale =
        static_cast<int>(std::max<std::int64_t>(1, std::min(width / cellsWide, height / cellsHigh)));
  if (linear && height > 0) render.barHeight = std::max(1, height / render.scale);
  Kodrin::checkedSize(width, height, 1, "Barcode size");
  render.width = width;
  render.height = height;
  return true;
}

std::string readStandardInput() {
  std::string text((std::istreambuf_iterator<char>(std::cin)), std::istreambuf_iterator<char>());
  // `echo TEXT |` ends the text with a newline that is not meant to be encoded.
  if (!text.empty() && text.back() == '\n') text.pop_back();
  if (!text.empty() && text.back() == '\r') text.pop_back();
  return text;
}

int fail(const std::string& message) {
  std::fprintf(stderr, "kodrin write: %s\n", message.c_str());
  return 2;
}

// A reason to stop with the usage-error status; its text is printed after "kodrin write: ".
struct WriteFailure : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// What the command line asked for. The option handles tell which options were given at all.
struct WriteSettings {
  std::string formatName;
  std::string text;
  std::string outputPath;
  std::string typeName;
  int width = 0;
  int height = 0;
  int margin = 0;
  int scale = 0;
  bool pure = false;
  // PDF417 dimension limits: both go into one hint.
  std::string columnsText;
  std::string rowsText;
  // Format options: flags store "true", valued options their text, until the format is known.
  std::vector<std::string> hintValues = std::vector<std::string>(hintOptions().size());

  CLI::Option* heightOption = nullptr;
  CLI::Option* marginOption = nullptr;
  CLI::Option* scaleOption = nullptr;
  CLI::Option* columnsOption = nullptr;
  CLI::Option* rowsOption = nullptr;
  std::vector<CLI::Option*> hintOptionHandles;
};

void defineOptions(CLI::App& app, WriteSettings& s) {
  app.set_version_flag("-V,--version", std::string(versionText()));
  app.footer(helpFooter());
  app.get_formatter()->column_width(26);
  app.add_option("-f,--format", s.formatName, "Barcode format to write (listed below)")
      ->required()
      ->type_name("FORMAT");
  app.add_option("TEXT", s.text, "Text to encode; - reads it from standard input")->required();
  app.add_option("-o,--output", s.outputPath, "Write to FILE (type by extension; - for standard output)")
      ->type_name("FILE");
  app.add_option("-t,--type", s.typeName,
                 "Output form: png, svg, pbm, txt or terminal (overrides the extension)")
      ->type_name("TYPE");
  auto* widthOpt =
      app.add_option("-w,--width", s.width, "Width in pixels (0: smallest; the symbol is scaled and centred)")
          ->type_name("N");
  s.heightOption = app.add_option("-H,--height", s.height, "Height in pixels (0: smallest)")->type_name("N");
  s.marginOption = app.add_option("-m,--margin", s.margin,
                                  "Light modules on each side (default: the format's standard quiet zone)")
                       ->type_name("N");
  s.scaleOption = app.add_option("-s,--scale", s.scale,
                                 "Pixels per module in images without --width/--height (default 4)")
                      ->type_name("N")
                      ->check(CLI::Range(1, 1000));
  s.scaleOption->excludes(widthOpt)->excludes(s.heightOption);
  app.add_flag("--pure", s.pure,
               "Symbol only: no human-readable text under linear barcodes (there is none with --height, "
               "whose image is exactly that tall)");

  s.columnsOption = app.add_option("--columns", s.columnsText,
                                   "PDF417: data columns, N or MIN-MAX within 1-30 (default 2-30)")
                        ->type_name("N|MIN-MAX")
                        ->group("Format options");
  s.rowsOption = app.add_option("--rows", s.rowsText, "PDF417: rows, N or MIN-MAX within 3-90 (default 3-30)")
                     ->type_name("N|MIN-MAX")
                     ->group("Format options");

  for (std::size_t i = 0; i < hintOptions().size(); i++) {
    const HintOption& o = hintOptions()[i];
    std::string help = o.help;
    if (o.parse == nullptr) {
      s.hintOptionHandles.push_back(app.add_flag_callback(
          o.names, [&values = s.hintValues, i] { values[i] = "true"; }, help));
    } else {
      s.hintOptionHandles.push_back(app.add_option(o.names, s.hintValues[i], help)->type_name("VALUE"));
    }
    s.hintOptionHandles.back()->group("Format options");
  }
}

// The format named, in any case and with or without '_' and '-', if the library writes it.
BarcodeFormat formatToWrite(const std::string& name) {
  const std::optional<BarcodeFormat> format = Kodrin::barcodeFormatNamed(name);
  // All_1D is a set of formats, not one to write.
  if (!format || *format == BarcodeFormat::All_1D)
    throw WriteFailure("unknown format '" + name + "'; formats: " + supportedFormatList());
  const auto& writers = Kodrin::MultiFormatWriter::SupportedWriters();
  if (std::find(writers.begin(), writers.end(), *format) == writers.end())
    throw WriteFailure("no writer for " + Kodrin::toString(*format) + "; formats: " + supportedFormatList());
  return *format;
}

// The PDF417 size limits of --columns and --rows, each defaulting to the writer's own range.
void addPdf417Dimensions(const WriteSettings& s, BarcodeFormat format, Kodrin::EncodeHints& hints) {
  const bool columnsGiven = s.columnsOption->count() > 0;
  const bool rowsGiven = s.rowsOption->count() > 0;
  if (!columnsGiven && !rowsGiven) return;
  if (format != BarcodeFormat::PDF_417)
    throw WriteFailure(std::string(columnsGiven ? "--columns" : "--rows") + " applies to PDF_417 only");
  std::pair<int, int> columns{2, 30}, rows{3, 30};
  try {
    if (columnsGiven) columns = parseRange(s.columnsText, 1, 30);
  } catch (const std::invalid_argument& e) {
    throw WriteFailure(std::string("--columns: ") + e.what());
  }
  try {
    if (rowsGiven) rows = parseRange(s.rowsText, 3, 90);
  } catch (const std::invalid_argument& e) {
    throw WriteFailure(std::string("--rows: ") + e.what());
  }
  hints.set(EncodeHintType::PDF417_DIMENSIONS, std::make_shared<const Kodrin::Dimensions>(
                                                   columns.first, columns.second, rows.first, rows.second));
}

// The writer's hints from the format options, each checked against the format it applies to.
Kodrin::EncodeHints encodeHints(const WriteSettings& s, BarcodeFormat format) {
  Kodrin::EncodeHints hints;
  // The writer draws the bare symbol; the tool adds the quiet zone (see SymbolLayout.h).
  hints.set(EncodeHintType::MARGIN, 0);
  if (s.pure) hints.set(EncodeHintType::PURE_BARCODE, true);
  for (std::size_t i = 0; i < hintOptions().size(); i++) {
    const CLI::Option* given = s.hintOptionHandles[i];
    if (given->count() == 0) continue;
    const HintOption& o = hintOptions()[i];
    if (std::find(o.formats.begin(), o.formats.end(), format) == o.formats.end()) {
      std::string formats;
      for (BarcodeFormat f : o.formats) formats += (formats.empty() ? "" : ", ") + Kodrin::toString(f);
      throw WriteFailure(given->get_name() + " applies to " + formats + " only");
    }
    try {
      hints.set(o.hint, o.parse ? o.parse(s.hintValues[i]) : Kodrin::HintValue(true));
    } catch (const std::invalid_argument& e) {
      throw WriteFailure(given->get_name() + ": " + e.what());
    }
  }
  addPdf417Dimensions(s, format, hints);

  // The library's QR Code and PDF417 writers take text as ISO-8859-1 without saying so, and readers guess;
  // phones expect UTF-8. The tool writes any non-ASCII text as UTF-8 and announces it with an ECI,
  // unless --charset chooses.
  const bool ascii =
      std::all_of(s.text.begin(), s.text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  if ((format == BarcodeFormat::QR_CODE || format == BarcodeFormat::PDF_417) &&
      !hints.has(EncodeHintType::CHARACTER_SET) && !ascii)
    hints.set(EncodeHintType::CHARACTER_SET, std::string("UTF-8"));
  // Data Matrix readers take bytes without an ECI as ISO-8859-1, and many ignore ECIs: text that
  // fits ISO-8859-1 goes in as such, unannounced; other text as UTF-8 with its ECI.
  if (format == BarcodeFormat::DATA_MATRIX && !hints.has(EncodeHintType::CHARACTER_SET) && !ascii)
    hints.set(
        EncodeHintType::CHARACTER_SET,
        std::string(Kodrin::Common::CharacterSets::tryEncode(s.text, "ISO-8859-1") ? "ISO-8859-1" : "UTF-8"));
  return hints;
}

// Where the output goes (standard output without -o or with "-") and in which form.
OutputType outputType(const WriteSettings& s, bool toStdout) {
  std::optional<OutputType> type;
  if (!s.typeName.empty()) {
    type = parseOutputType(s.typeName);
    if (!type)
      throw WriteFailure("unknown output type '" + s.typeName + "'; use png, svg, pbm, txt or terminal");
  } else if (!toStdout) {
    type = outputTypeForPath(s.outputPath);
    if (!type)
      throw WriteFailure("cannot tell the output type of '" + s.outputPath +
                         "': use .png, .svg, .pbm or .txt, or --type");
  } else {
    type = ::isatty(STDOUT_FILENO) ? OutputType::TERMINAL : OutputType::TXT;
  }
  if (toStdout && ::isatty(STDOUT_FILENO) && (*type == OutputType::PNG || *type == OutputType::PBM))
    throw WriteFailure(std::string("not writing a binary ") + outputTypeName(*type) +
                       " image to the terminal; use -o FILE");
  return *type;
}

// The symbol with its quiet zone, and that zone.
std::pair<Kodrin::BitMatrix, QuietZone> encodeSymbol(const WriteSettings& s, BarcodeFormat format,
                                                     const Kodrin::EncodeHints& hints) {
  const Kodrin::BitMatrix bare = Kodrin::MultiFormatWriter().encode(s.text, format, 0, 0, &hints);
  const bool linear = bare.Height() == 1;
  const QuietZone zone =
      s.marginOption->count() > 0 ? QuietZone{s.margin, s.margin} : standardQuietZone(format, linear);
  return {padSymbol(bare, zone), zone};
}

// The bytes of the output file: the symbol drawn at the requested size, with its caption.
std::string renderSymbol(const WriteSettings& s, BarcodeFormat format, OutputType type,
                         const Kodrin::BitMatrix& matrix, const QuietZone& zone) {
  RenderOptions render;
  render.barHeight = type == OutputType::TERMINAL ? std::clamp(matrix.Width() / 4, 12, 24)
                                                  : std::clamp(matrix.Width() / 3, 24, 240);
  if (!sizeToPixels(render, matrix, s.width, s.height, s.scaleOption->count() > 0 ? s.scale : 4))
    throw WriteFailure("Negative size is not allowed. Input: " + std::to_string(s.width) + "x" +
                       std::to_string(s.height));
  // Only a linear symbol (a matrix of one row) carries the caption; an image of a given height
  // is exactly that tall, bars only.
  if (!s.pure && s.heightOption->count() == 0)
    layoutCaption(format, captionFor(format, s.text), zone.left, render);

  switch (type) {
    case OutputType::PNG:
      return toPng(matrix, render);
    case OutputType::SVG:
      return toSvg(matrix, render);
    case OutputType::PBM:
      return toPbm(matrix, render);
    case OutputType::TXT:
      return toText(matrix);
    case OutputType::TERMINAL:
      return toHalfBlocks(matrix, render);
  }
  return {};
}

void emit(const std::string& data, bool toStdout, const std::string& outputPath) {
  if (!toStdout) {
    writeFileAtomically(outputPath, data);
  } else if (std::fwrite(data.data(), 1, data.size(), stdout) != data.size() || std::fflush(stdout) != 0) {
    throw WriteFailure("cannot write to standard output");
  }
}

}  // namespace

int runWrite(int argc, char** argv) {
  CLI::App app{"Encode TEXT into a barcode and write it as an image, a vector drawing or text.",
               "kodrin write"};
  WriteSettings settings;
  defineOptions(app, settings);
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    if (e.get_exit_code() == 0) return app.exit(e);  // --help, --version
    std::fprintf(stderr, "kodrin write: %s\nRun 'kodrin write --help' for more information.\n", e.what());
    return 2;
  }

  try {
    const BarcodeFormat format = formatToWrite(settings.formatName);
    if (settings.text == "-") settings.text = readStandardInput();
    if (settings.marginOption->count() > 0 && settings.margin < 0)
      return fail("Negative margin is not allowed. Input: " + std::to_string(settings.margin));
    const Kodrin::EncodeHints hints = encodeHints(settings, format);
    const bool toStdout = settings.outputPath.empty() || settings.outputPath == "-";
    const OutputType type = outputType(settings, toStdout);
    const auto [matrix, zone] = encodeSymbol(settings, format, hints);
    emit(renderSymbol(settings, format, type, matrix, zone), toStdout, settings.outputPath);
  } catch (const std::exception& e) {
    // The tool's own refusals, and the library's message: content the format cannot hold, a size
    // above the cap, ...
    return fail(e.what());
  }
  return 0;
}

}  // namespace KodrinCli
