// kodrin read: decode the barcodes in image files and print them as text or JSON Lines.
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "kodrin/Commands.h"
#include "kodrin/ImageInput.h"
#include "kodrin/ParsedOutput.h"
#include "kodrin/Version.h"
#include "kodrin/aztec/AztecResultMetadata.h"
#include "kodrin/client/result/ResultParser.h"
#include "kodrin/common/CharacterSets.h"
#include "kodrin/core/BarcodeFormat.h"
#include "kodrin/reader/BarcodeReader.h"
#include "kodrin/reader/MultiFormatReader.h"

namespace KodrinCli {

namespace {

// Filled once by runRead and then only read, including by every worker thread at the same time.
struct ReadSettings {
  std::vector<Kodrin::BarcodeFormat> formats;
  bool fast = false;
  bool tryHarder = false;
  bool pure = false;
  bool tryInverted = false;
  bool autoRotate = false;
  bool gs1 = false;
  std::string charset;
  bool json = false;
  bool parse = false;
  bool first = false;
  // runRead replaces 0 with the processor count before runAll sees it.
  int jobs = 1;
  // Serves both as the per-image size limit and as the PixelBudget capacity shared by all workers.
  long long maxPixels = 100'000'000;
  // Each file gets its own deadline from this value, measured from when processFile starts.
  double timeoutSeconds = 10;  // 0: no limit
  std::vector<std::string> files;
};

// What one input produced: its output lines, and the reason it could not be read (or read to the
// end) if any.
struct FileOutcome {
  std::vector<std::string> lines;
  // When set, the file contributes exit status 2. Some lines may still have been collected before
  // the error.
  std::optional<std::string> error;
  // Set only when there was no error and no line was produced; it gives exit status 1.
  bool nothingFound = false;
  // Set when the reader hit the deadline on some page. The lines found so far are still printed,
  // with a warning.
  bool timedOut = false;
};

// The pixels decoded at once across all workers: a worker waits for its share before decoding a
// page, unless nothing else is held, so -j N needs at most the budget plus one image.
class PixelBudget {
 public:
  // The capacity is the --max-pixels value.
  explicit PixelBudget(long long pixels) : capacity_(pixels) {}

  std::shared_ptr<void> reserve(long long pixels) {
    std::unique_lock lock(mutex_);
    // A request that does not fit waits until enough is released. When nothing is held it proceeds
    // even if it alone exceeds the capacity, so an oversized image never waits forever. With a
    // capacity of 100 and 60 held, a request of 50 waits; with nothing held, a request of 150 goes
    // ahead.
    freed_.wait(lock, [&] { return used_ == 0 || used_ + pixels <= capacity_; });
    used_ += pixels;
    // The shared_ptr owns no object. Its deleter runs when the last copy is destroyed and returns
    // the pixels then.
    return std::shared_ptr<void>(nullptr, [this, pixels](void*) {
      {
        std::lock_guard guard(mutex_);
        used_ -= pixels;
      }
      // Notifies every waiter because requests differ in size: a small one may now fit while a
      // large one still does not.
      freed_.notify_all();
    });
  }

 private:
  const long long capacity_;
  long long used_ = 0;
  std::mutex mutex_;
  std::condition_variable freed_;
};

std::string jsonLine(const nlohmann::json& json) {
  // An indent of -1 keeps the object on one line, as JSON Lines requires. The replace handler
  // writes U+FFFD for invalid UTF-8 instead of throwing.
  return json.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// The formats -f accepts: those some reader decodes, and All_1D for every linear one.
bool readable(Kodrin::BarcodeFormat format) {
  // All_1D is not itself a reader, so it is accepted separately.
  const auto& formats = Kodrin::MultiFormatReader::SupportedReaders();
  return format == Kodrin::BarcodeFormat::All_1D ||
         std::find(formats.begin(), formats.end(), format) != formats.end();
}

// Used in error messages and in the help footer.
std::string formatNames() {
  std::string names;
  for (auto f : Kodrin::MultiFormatReader::SupportedReaders())
    names += (names.empty() ? "" : ", ") + Kodrin::toString(f);
  return names + ", All_1D";
}

// An empty or all-blank list gives an empty vector, which wanted treats as every format. Empty
// items, as in "QR_CODE,,EAN_13", are skipped.
std::vector<Kodrin::BarcodeFormat> parseFormats(const std::string& list) {
  std::vector<Kodrin::BarcodeFormat> formats;
  std::string item;
  std::istringstream in(list);
  while (std::getline(in, item, ',')) {
    // All whitespace is removed, not just the ends, so " QR_CODE , EAN_13 " works.
    item.erase(std::remove_if(item.begin(), item.end(), [](unsigned char c) { return std::isspace(c); }),
               item.end());
    if (item.empty()) continue;
    // Any case, with or without '_' and '-': "qrcode", "QR_CODE" and "code-128" all work.
    auto f = Kodrin::barcodeFormatNamed(item);
    if (!f)
      throw CLI::ValidationError("--formats", "unknown format '" + item + "'; formats: " + formatNames());
    // A known name without a reader, other than All_1D, is rejected here and not silently ignored.
    if (!readable(*f))
      throw CLI::ValidationError("--formats",
                                 "no reader for " + Kodrin::toString(*f) + "; formats: " + formatNames());
    formats.push_back(*f);
  }
  return formats;
}

// Whether a result is of a format asked for (every format when none was named).
bool wanted(const std::vector<Kodrin::BarcodeFormat>& formats, Kodrin::BarcodeFormat format) {
  // When a format is not named directly, All_1D is treated as a bit mask: a result matches if its
  // format shares a bit with it.
  if (formats.empty() || std::find(formats.begin(), formats.end(), format) != formats.end()) return true;
  return std::find(formats.begin(), formats.end(), Kodrin::BarcodeFormat::All_1D) != formats.end() &&
         (static_cast<std::int32_t>(format) & static_cast<std::int32_t>(Kodrin::BarcodeFormat::All_1D)) != 0;
}

const char* metadataName(Kodrin::ResultMetadataType type) {
  using T = Kodrin::ResultMetadataType;
  // These names become the JSON keys of "metadata". A type missing from the switch falls through
  // to "UNKNOWN".
  switch (type) {
    case T::OTHER:
      return "OTHER";
    case T::ORIENTATION:
      return "ORIENTATION";
    case T::BYTE_SEGMENTS:
      return "BYTE_SEGMENTS";
    case T::ERROR_CORRECTION_LEVEL:
      return "ERROR_CORRECTION_LEVEL";
    case T::ISSUE_NUMBER:
      return "ISSUE_NUMBER";
    case T::SUGGESTED_PRICE:
      return "SUGGESTED_PRICE";
    case T::POSSIBLE_COUNTRY:
      return "POSSIBLE_COUNTRY";
    case T::UPC_EAN_EXTENSION:
      return "UPC_EAN_EXTENSION";
    case T::STRUCTURED_APPEND_SEQUENCE:
      return "STRUCTURED_APPEND_SEQUENCE";
    case T::STRUCTURED_APPEND_PARITY:
      return "STRUCTURED_APPEND_PARITY";
    case T::PDF417_EXTRA_METADATA:
      return "PDF417_EXTRA_METADATA";
    case T::AZTEC_EXTRA_METADATA:
      return "AZTEC_EXTRA_METADATA";
  }
  return "UNKNOWN";
}

// Two lower-case digits per byte, so {0x0A, 0xFF} gives "0aff".
std::string hex(const std::vector<std::uint8_t>& bytes) {
  static const char digits[] = "0123456789abcdef";
  std::string out;
  out.reserve(bytes.size() * 2);
  for (auto b : bytes) {
    out += digits[b >> 4];
    out += digits[b & 15];
  }
  return out;
}

// The metadata values that have a JSON form: numbers, texts, byte segments (as hex) and the
// Aztec size record. The PDF417 record is left out.
nlohmann::json metadataJson(const Kodrin::Result& result) {
  // An empty object rather than nothing, so "metadata" is always an object, even for a result
  // without metadata.
  auto json = nlohmann::json::object();
  if (!result.ResultMetadata()) return json;
  for (const auto& [type, value] : *result.ResultMetadata()) {
    // The variant alternatives are tried in turn. A value of any other kind gets no key at all.
    if (const int* i = std::get_if<int>(&value)) {
      json[metadataName(type)] = *i;
    } else if (const std::string* s = std::get_if<std::string>(&value)) {
      json[metadataName(type)] = *s;
    } else if (const auto* segments = std::get_if<Kodrin::ByteSegments>(&value)) {
      auto list = nlohmann::json::array();
      for (const auto& segment : *segments) list.push_back(hex(segment));
      json[metadataName(type)] = list;
    } else if (const auto* aztec = result.metadata<Kodrin::Aztec::Internal::AztecResultMetadata>(type)) {
      json[metadataName(type)] = {
          {"compact", aztec->Compact()}, {"datablocks", aztec->Datablocks()}, {"layers", aztec->Layers()}};
    }
  }
  return json;
}

// "page" appears only for multi-page files (page > 0). "text" and "orientation" are always
// present, possibly null, while "bytes" appears only when raw bytes exist.
nlohmann::json resultJson(const std::string& file, int page, const Kodrin::Result& result, bool parse) {
  nlohmann::json json;
  json["file"] = file;
  if (page > 0) json["page"] = page;
  json["format"] = Kodrin::toString(result.BarcodeFormat());
  json["text"] = result.Text() ? nlohmann::json(*result.Text()) : nlohmann::json(nullptr);
  if (result.RawBytes()) json["bytes"] = hex(*result.RawBytes());
  auto points = nlohmann::json::array();
  if (result.ResultPoints())
    for (const auto& p : *result.ResultPoints()) points.push_back({p.X(), p.Y()});
  json["points"] = points;
  json["orientation"] = nullptr;
  if (const int* angle = result.metadata<int>(Kodrin::ResultMetadataType::ORIENTATION))
    json["orientation"] = *angle;
  json["metadata"] = metadataJson(result);
  if (parse) {
    auto parsed = Kodrin::Client::Result::ResultParser::parseResult(result);
    // When the content cannot be interpreted, "parsed" is null rather than missing.
    json["parsed"] = parsed ? parsedToJson(*parsed) : nlohmann::json(nullptr);
  }
  return json;
}

// The lines of one barcode in text mode: its text (or, with --parse, its display text), each
// line prefixed "FILE:" when several files are read, as grep does.
void appendTextLines(std::vector<std::string>& lines, const std::string& prefix, const Kodrin::Result& result,
                     bool parse) {
  // Results without text fall back to their ToString form. With --parse, the display text replaces
  // it only when parsing succeeds.
  std::string text = result.Text().value_or(result.ToString());
  if (parse)
    if (auto parsed = Kodrin::Client::Result::ResultParser::parseResult(result))
      text = parsedDisplay(*parsed);
  // Splits on '\n': "a\nb" gives two lines, and "a\n" gives only "a" because a trailing break adds
  // no empty line. Empty text still gives one line holding just the prefix.
  std::size_t start = 0;
  do {
    std::size_t end = text.find('\n', start);
    lines.push_back(prefix + text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    start = end == std::string::npos ? std::string::npos : end + 1;
  } while (start != std::string::npos && start < text.size());
}

std::unique_ptr<Kodrin::BarcodeReader> makeReader(const ReadSettings& settings) {
  // Each worker calls this for a reader of its own, so no reader is shared between threads.
  auto reader = std::make_unique<Kodrin::BarcodeReader>();
  // A file is read once, so the tool is thorough unless told otherwise; --fast gives the
  // library's defaults, to which -t and -i add their passes again.
  reader->setTryHarder(settings.tryHarder || !settings.fast);
  reader->setPureBarcode(settings.pure);
  reader->setTryInverted(settings.tryInverted || !settings.fast);
  reader->setAutoRotate(settings.autoRotate);
  // Without -c the reader keeps its own default character set.
  if (!settings.charset.empty()) reader->setCharacterSet(settings.charset);
  if (!settings.formats.empty()) reader->setPossibleFormats(settings.formats);
  // The GS1 hint is set only with --gs1, never cleared.
  if (settings.gs1) reader->Options()->Hints().set(Kodrin::DecodeHintType::ASSUME_GS1, true);
  // A vCard or a note prints as it was written, not with every line break turned into CR LF.
  reader->Options()->setKeepLineBreaks(true);
  return reader;
}

void appendResults(FileOutcome& outcome, const std::string& file, int page,
                   const std::optional<Kodrin::IMultipleBarcodeReader::Results>& results,
                   const ReadSettings& settings) {
  // Empty when nothing was decoded on this page.
  if (!results) return;
  const std::string name = file == "-" ? "(standard input)" : file;
  // Pages are named as grep -n names lines: "FILE:page N:TEXT".
  const std::string prefix = page > 0                    ? name + ":page " + std::to_string(page) + ":"
                             : settings.files.size() > 1 ? name + ":"
                                                         : "";
  for (const auto& result : *results) {
    // The library falls back to every reader when none of the named formats has one: the tool
    // reports only what was asked for.
    if (!result || !wanted(settings.formats, result->BarcodeFormat())) continue;
    if (settings.json) {
      outcome.lines.push_back(jsonLine(resultJson(name, page, *result, settings.parse)));
    } else {
      appendTextLines(outcome.lines, prefix, *result, settings.parse);
    }
  }
}

FileOutcome processFile(Kodrin::BarcodeReader& reader, const std::string& file, const ReadSettings& settings,
                        PixelBudget& budget) {
  using Clock = std::chrono::steady_clock;
  // Failures are caught below and recorded in the outcome, so the worker loop does not need its
  // own try.
  FileOutcome outcome;
  const std::string name = file == "-" ? "(standard input)" : file;
  ImageLimits limits;
  // One time limit for reading the file, decoding it and reading its barcodes.
  Deadline& deadline = limits.deadline;
  if (settings.timeoutSeconds > 0)
    deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                  std::chrono::duration<double>(settings.timeoutSeconds));
  limits.maxPixels = settings.maxPixels;
  // Time spent waiting for other workers' pixels is not this file's time.
  limits.reserve = [&budget, &deadline](long long pixels) {
    const auto start = Clock::now();
    auto reservation = budget.reserve(pixels);
    // Moves the deadline later by the time spent waiting for the budget. It is only moved when a
    // deadline exists.
    if (deadline) *deadline += Clock::now() - start;
    return reservation;
  };
  try {
    // The byte limit on the file is derived from --max-pixels.
    const auto encoded = readInputFile(file, maxInputBytes(settings.maxPixels), deadline);
    decodeImagePages(encoded, limits, [&](GreyPage&& page) {
      // Once one page runs out of time, the remaining pages are skipped rather than each being
      // started past the deadline.
      if (outcome.timedOut) return;  // later pages of a file already out of time
      // With --first, pages after the one that produced a line are not decoded.
      if (settings.first && !outcome.lines.empty()) return;
      // Set again for each page because reserve may have moved the deadline since the last page.
      reader.Options()->setDeadline(deadline);
      std::optional<Kodrin::IMultipleBarcodeReader::Results> results;
      if (settings.first) {
        // A single result is wrapped as a one-element list so that both modes share appendResults.
        if (auto result = reader.Decode(page.pixels, page.width, page.height, Kodrin::BitmapFormat::Gray8))
          results = Kodrin::IMultipleBarcodeReader::Results{result};
      } else {
        results = reader.DecodeMultiple(page.pixels, page.width, page.height, Kodrin::BitmapFormat::Gray8);
      }
      // Reaching the deadline while reading barcodes keeps whatever was found.
      outcome.timedOut = reader.Options()->deadlineReached();
      appendResults(outcome, file, page.page, results, settings);
    });
  } catch (const ImageTimeout&) {
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%g", settings.timeoutSeconds);
    outcome.error =
        std::string("stopped at the time limit of ") + seconds + " s (--timeout) while decoding the image";
  } catch (const std::bad_alloc&) {
    outcome.error = "out of memory while reading it (lower --max-pixels or --jobs)";
  } catch (const std::exception& e) {
    outcome.error = e.what();
  }
  // In text mode a file with no barcode prints nothing; only the exit status shows it.
  if (outcome.error) {
    // A line for the file all the same, so that a batch sees every input it gave.
    if (settings.json) outcome.lines.push_back(jsonLine({{"file", name}, {"error", *outcome.error}}));
  } else if (outcome.lines.empty()) {
    outcome.nothingFound = true;
    if (settings.json)
      outcome.lines.push_back(jsonLine({{"file", name}, {"format", nullptr}, {"text", nullptr}}));
  }
  return outcome;
}

// Prints the outcomes in input order as they complete, keeping a progress line on a terminal.
class Printer {
 public:
  Printer(std::size_t total, double timeoutSeconds)
      : total_(total), timeoutSeconds_(timeoutSeconds), progress_(total >= 20 && isatty(STDERR_FILENO)) {}

  // Returns the exit status contribution: 0 found, 1 nothing found, 2 unreadable.
  int print(const std::string& file, const FileOutcome& outcome, std::size_t done) {
    // The progress line is cleared before any output, so results are not written over it.
    clearProgress();
    int status = 0;
    // An error takes precedence: a file that failed part-way reports 2 even if it also found
    // nothing.
    if (outcome.error) {
      status = 2;
    } else if (outcome.nothingFound) {
      status = 1;
    }
    for (const auto& line : outcome.lines) {
      std::fwrite(line.data(), 1, line.size(), stdout);
      std::fputc('\n', stdout);
    }
    // Standard output is flushed before a message goes to standard error, so both appear in order
    // on a shared terminal.
    if (outcome.timedOut || outcome.error) std::fflush(stdout);
    if (outcome.timedOut)
      std::fprintf(
          stderr,
          "kodrin read: %s: stopped at the time limit of %g s (--timeout); the results may be incomplete\n",
          file.c_str(), timeoutSeconds_);
    if (outcome.error) std::fprintf(stderr, "kodrin read: %s: %s\n", file.c_str(), outcome.error->c_str());
    if (progress_) {
      std::fflush(stdout);
      // The carriage return puts the next redraw, or the clear, at the start of this same line.
      std::fprintf(stderr, "\rkodrin read: %zu/%zu files", done, total_);
      std::fflush(stderr);
      shown_ = true;
    }
    return status;
  }

  void finish() { clearProgress(); }

 private:
  void clearProgress() {
    if (!shown_) return;
    // The carriage return plus the erase-to-end-of-line sequence removes the progress line without
    // leaving a blank line.
    std::fprintf(stderr, "\r\033[K");
    std::fflush(stderr);
    shown_ = false;
  }

  std::size_t total_;
  double timeoutSeconds_;
  bool progress_;
  bool shown_ = false;
};

int runAll(const ReadSettings& settings) {
  const std::size_t n = settings.files.size();
  Printer printer(n, settings.timeoutSeconds);
  PixelBudget budget(settings.maxPixels);
  int status = 0;
  // The overall status is the largest seen, so one unreadable file (2) outranks files with nothing
  // found (1).
  auto combine = [&status](int s) { status = std::max(status, s); };

  std::size_t workers = std::min<std::size_t>(static_cast<std::size_t>(settings.jobs), n);
  // With one job, or a single file, everything runs in order on this thread with one reader.
  if (workers <= 1) {
    auto reader = makeReader(settings);
    for (std::size_t i = 0; i < n; ++i)
      combine(
          printer.print(settings.files[i], processFile(*reader, settings.files[i], settings, budget), i + 1));
    printer.finish();
    return status;
  }

  // Each worker owns a reader and takes the next file; the main thread prints in input order.
  std::vector<std::optional<FileOutcome>> outcomes(n);
  std::mutex mutex;
  std::condition_variable ready;
  // fetch_add hands out each index exactly once across the workers.
  std::atomic<std::size_t> next{0};
  std::vector<std::thread> pool;
  for (std::size_t w = 0; w < workers; ++w) {
    pool.emplace_back([&] {
      auto reader = makeReader(settings);
      for (std::size_t i; (i = next.fetch_add(1)) < n;) {
        FileOutcome outcome = processFile(*reader, settings.files[i], settings, budget);
        // The lock covers only the store into the slot; the decoding happens outside it.
        std::lock_guard lock(mutex);
        outcomes[i] = std::move(outcome);
        ready.notify_all();
      }
    });
  }
  for (std::size_t i = 0; i < n; ++i) {
    FileOutcome outcome;
    {
      std::unique_lock lock(mutex);
      // The main thread waits for slots strictly in input order, so file i is printed only after
      // files 0 to i − 1.
      ready.wait(lock, [&] { return outcomes[i].has_value(); });
      outcome = std::move(*outcomes[i]);
      // Emptying the slot frees the outcome's lines before the next wait.
      outcomes[i].reset();
    }
    // Printing happens outside the lock, so workers can store results while output is written.
    combine(printer.print(settings.files[i], outcome, i + 1));
  }
  // Every index has been printed by now, so each worker has left its loop and the joins do not
  // block for long.
  for (auto& t : pool) t.join();
  printer.finish();
  return status;
}

// Used in the message for an unknown -c value.
std::string charsetNames() {
  std::string names;
  for (const auto& name : Kodrin::Common::CharacterSets::supportedNames())
    names += (names.empty() ? "" : ", ") + name;
  return names;
}

// One line on standard error in the tool's words, pointing to the help; the usage-error status.
int usageError(const std::string& message) {
  std::fprintf(stderr, "kodrin read: %s (kodrin read --help shows the usage)\n", message.c_str());
  // A usage error shares status 2 with unreadable input.
  return 2;
}

}  // namespace

int runRead(int argc, char** argv) {
  CLI::App app{
      "Decode the barcodes in image files (JPEG, PNG, GIF, TIFF, WebP, BMP, PNM; '-' reads standard\n"
      "input; every page of a TIFF). Prints the text of every barcode in each file, one per line\n"
      "(prefixed 'FILE:' when several files are given, 'FILE:page N:' for a page of a multi-page\n"
      "file), or JSON Lines with --json; --first stops at the first barcode of a file.\n"
      "Exit status: 0 when every input held a barcode, 1 when some\n"
      "held none, 2 when some could not be read.\n"
      "\n"
      "Reading is thorough by default: every row and the image turned by 90 degrees for linear\n"
      "symbols, all extra QR Code passes (every finder combination, a second binarization, half\n"
      "and double size), and light-on-dark symbols. --fast reads as the library does by default:\n"
      "a sample of rows, QR Code detection with its cheap extra passes, dark-on-light only;\n"
      "-t and -i add their passes back to --fast.",
      "kodrin read"};
  app.set_version_flag("-V,--version", versionText());
  ReadSettings settings;
  std::string formats;
  // Kept as a string and converted after parsing, so that format errors get the same usage message
  // as other errors.
  app.add_option("-f,--formats", formats, "Formats to look for, comma separated (e.g. QR_CODE,CODE_128)");
  app.add_flag("--fast", settings.fast,
               "Library defaults: fewer rows and passes, no turned or inverted image");
  app.add_flag("-t,--try-harder", settings.tryHarder,
               "With --fast: every row, the turned image, all QR passes (the default without --fast)");
  app.add_flag("-p,--pure", settings.pure, "The image holds one unrotated symbol and nothing else");
  app.add_flag("-i,--try-inverted", settings.tryInverted,
               "With --fast: also the inverted image, light on dark (the default without --fast)");
  app.add_flag("-r,--auto-rotate", settings.autoRotate,
               "Also try the image turned by 90, 180 and 270 degrees");
  app.add_flag("--gs1", settings.gs1, "Read GS1 symbols: FNC1 gives the ]C1 prefix and group separators");
  app.add_option("-c,--charset", settings.charset, "Character set for byte content without a declared one")
      ->check(CLI::Validator(
          [](std::string& name) {
            return Kodrin::Common::CharacterSets::isSupported(name)
                       ? std::string()
                       : "unknown character set '" + name + "'; known: " + charsetNames();
          },
          "CHARSET"));
  app.add_flag(
      "--json", settings.json,
      "Print JSON Lines, one object per barcode; a file with none gets {\"file\", \"format\": null}, "
      "one that cannot be read {\"file\", \"error\"}");
  app.add_flag("--first", settings.first,
               "Stop at the first barcode of each file instead of printing them all");
  app.add_flag("--parse", settings.parse,
               "Interpret the content (URL, contact, Wi-Fi, ...): its display text, or a \"parsed\" object "
               "with --json");
  app.add_option("-j,--jobs", settings.jobs, "Decode N files in parallel (0: one per processor)")
      ->check(CLI::Validator(
          [](std::string& value) {
            // Only digits, and at most five of them, so negative values are rejected and the
            // conversion to int cannot overflow.
            return value.find_first_not_of("0123456789") == std::string::npos && value.size() < 6
                       ? std::string()
                       : "expected a number of files to decode at once, or 0 for one per processor; got '" +
                             value + "'";
          },
          "N"));
  app.add_option("--max-pixels", settings.maxPixels,
                 "Refuse images larger than N pixels, and decode no more than N pixels at once across jobs")
      ->check(CLI::PositiveNumber)
      ->capture_default_str();
  app.add_option("--timeout", settings.timeoutSeconds,
                 "Stop reading a file after SECONDS and report what was found (0: no limit)")
      ->check(CLI::NonNegativeNumber)
      ->capture_default_str();
  app.add_option("files", settings.files,
                 "Image files ('-' for standard input; put -- before a name that starts with '-')");
  app.footer("Formats: " + formatNames());
  // Unknown arguments are collected instead of rejected, so the loop below can tell files,
  // misplaced options and unknown options apart.
  app.allow_extras();

  try {
    app.parse(argc, argv);
    // parseFormats throws CLI::ValidationError, which is caught as a ParseError and reported as a
    // usage error.
    settings.formats = parseFormats(formats);
  } catch (const CLI::CallForHelp& e) {
    // app.exit prints the help and returns its status.
    return app.exit(e);
  } catch (const CLI::CallForVersion& e) {
    // app.exit prints the version and returns its status.
    return app.exit(e);
  } catch (const CLI::ParseError& e) {
    return usageError(e.what());
  }
  // What the parser left: files after "--", an unknown option, or a file named like an option.
  const std::vector<std::string> extras = app.remaining();
  for (auto it = extras.begin(); it != extras.end(); ++it) {
    // Everything after "--" is taken as a file name, even names that start with '-'.
    if (*it == "--") {
      settings.files.insert(settings.files.end(), it + 1, extras.end());
      break;
    }
    // "-" alone is one character, so it passes as a file name for standard input.
    if (it->size() < 2 || (*it)[0] != '-') {
      settings.files.push_back(*it);
    } else if (std::filesystem::exists(*it)) {
      return usageError("'" + *it + "' looks like an option; to read a file of that name, put -- before it");
    } else {
      return usageError("unknown option '" + *it + "'");
    }
  }
  if (settings.files.empty()) return usageError("no image file given");
  // hardware_concurrency may return 0, so at least one job is used.
  if (settings.jobs == 0) settings.jobs = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  return runAll(settings);
}

}  // namespace KodrinCli
