// kodrin write: encode text into a barcode and write it as PNG, SVG, PBM, text, or to the terminal.
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <iostream>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "kodrin/Commands.h"
#include "kodrin/Output.h"
#include "kodrin/Version.h"
#include "kodrin/common/CharacterSets.h"
#include "kodrin/core/HintMap.h"
#include "kodrin/oned/OneDimensionalCodeWriter.h"
#include "kodrin/qrcode/decoder/ErrorCorrectionLevel.h"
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

// QR Code error-correction level by name, in either case.
Kodrin::HintValue parseEcLevel(const std::string& text) {
  for (int ordinal = 0; ordinal < 4; ordinal++) {
    const auto& level = Kodrin::QrCode::Internal::ErrorCorrectionLevel::forOrdinal(ordinal);
    if (text.size() == 1 && std::toupper(static_cast<unsigned char>(text[0])) == level->Name()[0]) return level;
  }
  throw std::invalid_argument("expected L, M, Q or H, got '" + text + "'");
}

// A whole number, kept as text for the writer to range-check with its own message.
Kodrin::HintValue parseInteger(const std::string& text) {
  std::size_t used = 0;
  try {
    (void)std::stoi(text, &used);
  } catch (const std::exception&) {
    used = 0;
  }
  if (used == 0 || used != text.size()) throw std::invalid_argument("expected a whole number, got '" + text + "'");
  return std::stoi(text);
}

// A character set the library can convert to, under any of its names.
Kodrin::HintValue parseCharset(const std::string& text) {
  if (!Kodrin::Common::CharacterSets::isSupported(text)) throw std::invalid_argument("unknown character set '" + text + "'");
  return text;
}

const std::vector<HintOption>& hintOptions() {
  static const std::vector<HintOption> options = {
      {"--code-set-b", EncodeHintType::CODE128_FORCE_CODESET_B, nullptr, {BarcodeFormat::CODE_128},
       "Code 128: use code set B only, never the digit-pair set C"},
      {"-e,--ec-level", EncodeHintType::ERROR_CORRECTION, &parseEcLevel, {BarcodeFormat::QR_CODE},
       "QR Code: error-correction level L (7 %), M (15 %), Q (25 %) or H (30 %); default L"},
      {"--charset", EncodeHintType::CHARACTER_SET, &parseCharset, {BarcodeFormat::QR_CODE, BarcodeFormat::AZTEC},
       "QR Code, Aztec: character set of the text's bytes, e.g. UTF-8 or Shift_JIS (QR default ISO-8859-1, or UTF-8 when the text needs it; Aztec default UTF-8)"},
      {"--ec-percent", EncodeHintType::ERROR_CORRECTION, &parseInteger, {BarcodeFormat::AZTEC},
       "Aztec: minimum share of check words in percent, 0-95 (default 33)"},
      {"--layers", EncodeHintType::AZTEC_LAYERS, &parseInteger, {BarcodeFormat::AZTEC},
       "Aztec: symbol size: 1-32 full-range layers, -1 to -4 compact layers, 0 the smallest that fits (default)"},
      {"--no-eci", EncodeHintType::DISABLE_ECI, nullptr, {BarcodeFormat::QR_CODE},
       "QR Code: do not announce the character set with an ECI header"},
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
      {BarcodeFormat::CODE_128, "1 to 80 ASCII characters"},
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

// "code128", "Code-128" and "CODE_128" all name CODE_128.
std::string normalizedName(const std::string& name) {
  std::string s;
  for (char c : name) {
    if (c == '_' || c == '-' || c == ' ') continue;
    s += static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
  }
  return s;
}

std::optional<BarcodeFormat> findFormat(const std::string& name) {
  for (BarcodeFormat f : Kodrin::allBarcodeFormats())
    if (normalizedName(Kodrin::toString(f)) == normalizedName(name)) return f;
  return std::nullopt;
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
  s +=
      "\nOutput:\n"
      "  The type follows the extension of -o FILE: .png (lossless image), .svg (vector, one\n"
      "  rectangle per run of dark modules), .pbm (portable bitmap) or .txt (the module matrix,\n"
      "  '#' dark and '.' light). Without -o the symbol goes to standard output: drawn with\n"
      "  Unicode half blocks when that is a terminal, else as .txt; --type chooses another form.\n"
      "  Without --width and --height an image has 4 pixels per module (--scale changes that).\n"
      "\nExit status: 0 on success, 2 on a usage error, content the format cannot hold, or a file\n"
      "that cannot be written (no partial file is left behind).\n"
      "\nExamples:\n"
      "  kodrin write -f CODE_128 \"Hello\" -o hello.svg\n"
      "  kodrin write -f EAN_13 590123412345 -o product.png\n"
      "  echo 12345670 | kodrin write -f itf - -o box.png\n";
  return s;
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

}  // namespace

int runWrite(int argc, char** argv) {
  CLI::App app{"Encode TEXT into a barcode and write it as an image, a vector drawing or text.", "kodrin write"};
  app.set_version_flag("-V,--version", std::string(versionText()));
  app.footer(helpFooter());
  app.get_formatter()->column_width(26);

  std::string formatName;
  std::string text;
  std::string outputPath;
  std::string typeName;
  int width = 0;
  int height = 0;
  int margin = 0;
  int scale = 0;
  bool pure = false;
  app.add_option("-f,--format", formatName, "Barcode format to write (listed below)")
      ->required()
      ->type_name("FORMAT");
  app.add_option("TEXT", text, "Text to encode; - reads it from standard input")->required();
  app.add_option("-o,--output", outputPath, "Write to FILE (type by extension; - for standard output)")
      ->type_name("FILE");
  app.add_option("-t,--type", typeName, "Output form: png, svg, pbm, txt or terminal (overrides the extension)")
      ->type_name("TYPE");
  auto* widthOpt =
      app.add_option("-w,--width", width, "Width in pixels (0: smallest; the symbol is scaled and centred)")
          ->type_name("N");
  auto* heightOpt = app.add_option("-H,--height", height, "Height in pixels (0: smallest)")->type_name("N");
  auto* marginOpt =
      app.add_option("-m,--margin", margin, "Quiet zone in modules (default: the format's own)")->type_name("N");
  auto* scaleOpt =
      app.add_option("-s,--scale", scale, "Pixels per module in images without --width/--height (default 4)")
          ->type_name("N")
          ->check(CLI::Range(1, 1000));
  scaleOpt->excludes(widthOpt)->excludes(heightOpt);
  app.add_flag(
      "--pure", pure,
      "Symbol only: no human-readable text under linear barcodes (there is none with --height, whose image is exactly that tall)");

  // Format options: flags store "true", valued options their text, until the format is known.
  std::vector<std::string> hintValues(hintOptions().size());
  std::vector<CLI::Option*> hintOpts;
  for (std::size_t i = 0; i < hintOptions().size(); i++) {
    const HintOption& o = hintOptions()[i];
    std::string help = o.help;
    if (o.parse == nullptr) {
      hintOpts.push_back(app.add_flag_callback(o.names, [&hintValues, i] { hintValues[i] = "true"; }, help));
    } else {
      hintOpts.push_back(app.add_option(o.names, hintValues[i], help)->type_name("VALUE"));
    }
    hintOpts.back()->group("Format options");
  }

  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    if (e.get_exit_code() == 0) return app.exit(e);  // --help, --version
    std::fprintf(stderr, "kodrin write: %s\nRun 'kodrin write --help' for more information.\n", e.what());
    return 2;
  }

  const std::optional<BarcodeFormat> format = findFormat(formatName);
  if (!format) return fail("unknown format '" + formatName + "'; formats: " + supportedFormatList());

  if (text == "-") text = readStandardInput();

  Kodrin::EncodeHints hints;
  if (marginOpt->count() > 0) hints.set(EncodeHintType::MARGIN, margin);
  if (pure) hints.set(EncodeHintType::PURE_BARCODE, true);
  for (std::size_t i = 0; i < hintOptions().size(); i++) {
    if (hintOpts[i]->count() == 0) continue;
    const HintOption& o = hintOptions()[i];
    if (std::find(o.formats.begin(), o.formats.end(), *format) == o.formats.end()) {
      std::string formats;
      for (BarcodeFormat f : o.formats) formats += (formats.empty() ? "" : ", ") + Kodrin::toString(f);
      return fail(hintOpts[i]->get_name() + " applies to " + formats + " only");
    }
    try {
      hints.set(o.hint, o.parse ? o.parse(hintValues[i]) : Kodrin::HintValue(true));
    } catch (const std::invalid_argument& e) {
      return fail(hintOpts[i]->get_name() + ": " + e.what());
    }
  }

  // QR Code writes ISO-8859-1 unless told otherwise; text beyond it is written as UTF-8, which the
  // symbol announces, rather than refused.
  if (*format == BarcodeFormat::QR_CODE && !hints.has(EncodeHintType::CHARACTER_SET) &&
      !Kodrin::Common::CharacterSets::tryEncode(text, "ISO-8859-1"))
    hints.set(EncodeHintType::CHARACTER_SET, std::string("UTF-8"));

  // Where the output goes and in which form.
  const bool toStdout = outputPath.empty() || outputPath == "-";
  std::optional<OutputType> type;
  if (!typeName.empty()) {
    type = parseOutputType(typeName);
    if (!type) return fail("unknown output type '" + typeName + "'; use png, svg, pbm, txt or terminal");
  } else if (!toStdout) {
    type = outputTypeForPath(outputPath);
    if (!type) return fail("cannot tell the output type of '" + outputPath + "': use .png, .svg, .pbm or .txt, or --type");
  } else {
    type = ::isatty(STDOUT_FILENO) ? OutputType::TERMINAL : OutputType::TXT;
  }
  if (toStdout && ::isatty(STDOUT_FILENO) && (*type == OutputType::PNG || *type == OutputType::PBM))
    return fail(std::string("not writing a binary ") + outputTypeName(*type) + " image to the terminal; use -o FILE");

  try {
    const Kodrin::BitMatrix matrix = Kodrin::MultiFormatWriter().encode(text, *format, width, height, &hints);
    const bool sizeGiven = widthOpt->count() > 0 || heightOpt->count() > 0;
    RenderOptions render;
    render.scale = scaleOpt->count() > 0 ? scale : (sizeGiven ? 1 : 4);
    if (*type == OutputType::TERMINAL)
      render.barHeight = std::clamp(matrix.Width() / 4, 12, 24);
    else
      render.barHeight = std::clamp(matrix.Width() / 3, 24, 240);
    // Only a linear symbol (a matrix of one row) carries the caption; see RenderOptions.
    if (!pure) render.caption = captionFor(*format, text);

    std::string data;
    switch (*type) {
      case OutputType::PNG: data = toPng(matrix, render); break;
      case OutputType::SVG: data = toSvg(matrix, render); break;
      case OutputType::PBM: data = toPbm(matrix, render); break;
      case OutputType::TXT: data = toText(matrix); break;
      case OutputType::TERMINAL: data = toHalfBlocks(matrix, render); break;
    }
    if (toStdout) {
      if (std::fwrite(data.data(), 1, data.size(), stdout) != data.size() || std::fflush(stdout) != 0)
        return fail("cannot write to standard output");
    } else {
      writeFileAtomically(outputPath, data);
    }
  } catch (const std::exception& e) {
    // The library's own message: content the format cannot hold, a size above the cap, ...
    return fail(e.what());
  }
  return 0;
}

}  // namespace KodrinCli
