// The false-read set: zint's 2D symbols at several sizes and turns, and barcode-free scenes.
#include "support/FalseReadSet.h"

#include <stdexcept>

#include "support/ImageDegradation.h"
#include "support/ImageOps.h"
#include "support/SyntheticImage.h"

namespace Kodrin::Testing {

namespace {

// Each entry gives the name used in image names, the value passed to zint's -b option, and the
// text encoded.
struct Symbology {
  const char* name;
  const char* zintType;
  const char* data;
};

// Texts long enough to give each symbol some size; digits and letters that a linear reader would
// gladly return if it misread a row.
constexpr Symbology SYMBOLOGIES[] = {
    {"PDF417", "55", "KODRIN 0123456789 false read set"},
    {"MicroPDF417", "84", "KODRIN 01234567"},
    {"DataMatrix", "71", "KODRIN 0123456789 false read set"},
    {"Aztec", "92", "KODRIN 0123456789 false read set"},
    {"AztecRunes", "128", "123"},
    {"MaxiCode", "57", "KODRIN 0123456789 false read set"},
    {"QRCode", "58", "KODRIN 0123456789 false read set"},
    {"MicroQR", "97", "KODRIN123"},
    {"rMQR", "145", "KODRIN 0123456789"},
    {"DotCode", "115", "KODRIN 0123456789"},
    {"HanXin", "116", "KODRIN 0123456789 false read set"},
    {"GridMatrix", "142", "KODRIN 0123456789"},
    {"Ultracode", "144", "KODRIN 0123456789"},
};

// zint's scale: half a step draws one pixel per module.
constexpr double SCALES[] = {0.5, 1.5, 3.0};

// bwip-js's 2D symbologies, drawn at 1, 3 and 6 pixels per module.
struct BwipSymbology {
  // The encoder name is sent to bwip-js as the job's encoder; the data is the text it encodes.
  const char* name;
  const char* encoder;
  const char* data;
};
// Every entry becomes one job per entry of BWIP_SCALES, symbology by symbology, and the result
// loop relies on that order to find each job's entry again.
constexpr BwipSymbology BWIP_SYMBOLOGIES[] = {
    {"bwip PDF417", "pdf417", "KODRIN 0123456789 false read set"},
    {"bwip compact PDF417", "pdf417compact", "KODRIN 0123456789"},
    {"bwip MicroPDF417", "micropdf417", "KODRIN 01234567"},
    {"bwip DataMatrix", "datamatrix", "KODRIN 0123456789 false read set"},
    {"bwip Aztec", "azteccode", "KODRIN 0123456789 false read set"},
    {"bwip MaxiCode", "maxicode", "KODRIN 0123456789 false read set"},
    {"bwip QRCode", "qrcode", "KODRIN 0123456789 false read set"},
    {"bwip MicroQR", "microqrcode", "KODRIN123"},
    {"bwip DotCode", "dotcode", "KODRIN 0123456789"},
    {"bwip HanXin", "hanxin", "KODRIN 0123456789 false read set"},
    {"bwip CodeOne", "codeone", "KODRIN 0123456789"},
};
constexpr int BWIP_SCALES[] = {1, 3, 6};
// Degrees handed to rotateImage; 0 keeps the symbol unrotated.
constexpr int TURNS[] = {0, 30, 90, 225};

// Builds the set in three groups: 13 zint symbologies x 3 scales x 4 turns (156 images), 11
// bwip-js symbologies x 3 scales x 4 turns (132), and 4 seeds x 3 scenes (12), 300 images in all.
std::vector<FalseReadImage> makeSet() {
  // The check comes before any drawing, so a missing zint fails at once with a hint.
  if (!haveProgram("zint")) throw std::runtime_error("zint is missing: scripts/install-deps.sh installs it");
  std::vector<FalseReadImage> set;
  TempDir dir;
  for (const auto& s : SYMBOLOGIES) {
    for (double scale : SCALES) {
      // std::to_string of a double keeps six decimals, so each scale gets its own name, such as
      // "PDF4170.500000.png".
      const auto file = dir.file(std::string(s.name) + std::to_string(scale) + ".png");
      const auto run = runCommand(
          {"zint", "-b", s.zintType, "--scale=" + std::to_string(scale), "-o", file.string(), "-d", s.data});
      // A nonzero exit throws with zint's stderr and stdout appended.
      if (run.exitCode != 0)
        throw std::runtime_error(std::string("zint failed on ") + s.name + ": " + run.err + run.out);
      const GreyImage symbol = withMargin(loadGrey(file.string()), 24);
      // The size in the name is in pixels per module: 0.5, 1.5 and 3.0 give 1, 3 and 6.
      const int pixelsPerModule = static_cast<int>(2 * scale);
      for (int turn : TURNS) {
        FalseReadImage image;
        image.name = std::string(s.name) + " " + std::to_string(pixelsPerModule) + "px " +
                     std::to_string(turn) + "deg";
        image.symbology = s.name;
        // Only the entry named "QRCode" records its text; MicroQR is left without one.
        if (std::string(s.name) == "QRCode") image.qrText = s.data;
        image.image = turn == 0 ? symbol : rotateImage(symbol, turn);
        set.push_back(std::move(image));
      }
    }
  }
  std::vector<BwipJob> jobs;
  for (const auto& s : BWIP_SYMBOLOGIES)
    for (int scale : BWIP_SCALES) jobs.push_back({s.encoder, s.data, {}, scale});
  const auto drawn = bwipRenderAll(jobs);
  for (std::size_t j = 0; j < jobs.size(); ++j) {
    // With three scales per symbology, j / 3 is the entry's index: j = 7 gives entry 2 ("bwip
    // MicroPDF417") at scale index 1, that is 3 pixels per module.
    const auto& s = BWIP_SYMBOLOGIES[j / std::size(BWIP_SCALES)];
    // A job that bwip-js could not draw throws rather than leaving the set short.
    if (!drawn[j]) throw std::runtime_error(std::string("bwip-js refused ") + s.name);
    const GreyImage symbol = withMargin(*drawn[j], 24);
    for (int turn : TURNS) {
      FalseReadImage image;
      image.name =
          std::string(s.name) + " " + std::to_string(jobs[j].scale) + "px " + std::to_string(turn) + "deg";
      image.symbology = s.name;
      // As with zint, only the plain "qrcode" encoder records qrText.
      if (std::string(s.encoder) == "qrcode") image.qrText = s.data;
      image.image = turn == 0 ? symbol : rotateImage(symbol, turn);
      set.push_back(std::move(image));
    }
  }
  // Scenes without any symbol: text-like blocks under uneven light, bar-like stripes, noise.
  for (std::uint32_t seed = 1; seed <= 4; ++seed) {
    // A flat light image stands in for the pasted region, so the busy scene keeps a clear patch
    // and holds no symbol.
    GreyImage blank{400, 300, std::vector<std::uint8_t>(400 * 300, 235)};
    // An empty symbology and no qrText mark each scene.
    set.push_back({"busy scene " + std::to_string(seed), "", std::nullopt,
                   pasteIntoBusy(blank, 1024, 768, 300, 200, seed)});
    set.push_back({"stripes " + std::to_string(seed), "", std::nullopt,
                   GreyImage{480, 160, barcodeLikeImage(480, 160, seed, 8, 1 + static_cast<int>(seed % 4))}});
    // Noise of +-127 about mid-grey 128 spreads values over 1 to 255.
    GreyImage grey{320, 240, std::vector<std::uint8_t>(320 * 240, 128)};
    set.push_back({"noise " + std::to_string(seed), "", std::nullopt, addNoise(grey, 127, seed)});
  }
  return set;
}

}  // namespace

const std::vector<FalseReadImage>& falseReadSet() {
  // A function-local static is built on the first call only; if makeSet throws, initialisation is
  // not finished and the next call tries again.
  static const std::vector<FalseReadImage> set = makeSet();
  return set;
}

}  // namespace Kodrin::Testing
