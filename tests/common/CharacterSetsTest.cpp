// Conversion by character-set name: samples for every supported set (expected bytes from an
// independent codec table), whole-table round trips, invalid input and unsupported names.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "kodrin/common/CharacterSetECI.h"
#include "kodrin/common/CharacterSets.h"
#include "kodrin/core/Errors.h"

namespace Kodrin::Common {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Holds one set's name, a text in UTF-8 and the bytes that text must become in that set.
struct Sample {
  const char* name;
  const char* text;  // UTF-8
  Bytes bytes;
};

// Names are canonical spellings, and their order here must match supportedNames() exactly.
const Sample SAMPLES[] = {
    {"UTF-8", "A\xC3\xA9\xE2\x82\xAC", {0x41, 0xC3, 0xA9, 0xE2, 0x82, 0xAC}},
    {"US-ASCII", "Az~", {0x41, 0x7A, 0x7E}},
    {"ISO-8859-1", "A\xC3\xA9\xC3\x97\xC3\xBF", {0x41, 0xE9, 0xD7, 0xFF}},
    {"ISO-8859-2",
     "\xC5\x81\xC3\xB3"
     "d\xC5\xBA",
     {0xA3, 0xF3, 0x64, 0xBC}},
    {"ISO-8859-3", "\xC4\xA6\xC4\x89", {0xA1, 0xE6}},
    {"ISO-8859-4", "\xC4\x80\xC5\x96", {0xC0, 0xA3}},
    {"ISO-8859-5", "\xD0\x96\xD1\x8F", {0xB6, 0xEF}},
    {"ISO-8859-6", "\xD8\xB9\xD8\xA8", {0xD9, 0xC8}},
    {"ISO-8859-7", "\xCE\xA9\xCE\xB1", {0xD9, 0xE1}},
    {"ISO-8859-8", "\xD7\x90\xD7\x91", {0xE0, 0xE1}},
    {"ISO-8859-9", "\xC4\x9F\xC5\x9E", {0xF0, 0xDE}},
    {"ISO-8859-10", "\xC4\xB8\xC5\x8A", {0xFF, 0xAF}},
    {"ISO-8859-11", "\xE0\xB8\x81\xE0\xB8\x82", {0xA1, 0xA2}},
    {"ISO-8859-13", "\xC4\x85\xC5\x97", {0xE0, 0xBA}},
    {"ISO-8859-14", "\xE1\xB8\x82\xE1\xBA\x80", {0xA1, 0xA8}},
    {"ISO-8859-15", "\xE2\x82\xAC\xC5\xA0", {0xA4, 0xA6}},
    {"ISO-8859-16", "\xC8\x98\xC8\x9A", {0xAA, 0xDE}},
    {"CP437", "\xC3\x87\xE2\x96\x91\xC3\x9F\xC3\xA1\xE2\x96\xA0", {0x80, 0xB0, 0xE1, 0xA0, 0xFE}},
    // Single bytes are ASCII: 0x5C is a backslash and 0x7E a tilde.
    {"Shift_JIS", "\xE6\x97\xA5\xE6\x9C\xAC\xEF\xBD\xB1\\~", {0x93, 0xFA, 0x96, 0x7B, 0xB1, 0x5C, 0x7E}},
    {"EUC-JP", "\xE6\x97\xA5\xE6\x9C\xAC", {0xC6, 0xFC, 0xCB, 0xDC}},
    {"windows-1250", "\xC5\x81\xC5\x9B", {0xA3, 0x9C}},
    {"windows-1251", "\xD0\x96\xD1\x91", {0xC6, 0xB8}},
    {"windows-1252", "\xE2\x82\xAC\xC5\x93", {0x80, 0x9C}},
    {"windows-1253", "\xCE\xA9\xCE\xAC", {0xD9, 0xDC}},
    {"windows-1254", "\xC4\x9F\xC4\xB0", {0xF0, 0xDD}},
    {"windows-1255", "\xD7\x90\xD7\xA9", {0xE0, 0xF9}},
    {"windows-1256", "\xD8\xB9\xDA\xAF", {0xDA, 0x90}},
    {"windows-1257", "\xC4\x85\xC5\xBE", {0xE0, 0xFE}},
    {"windows-1258", "\xE2\x82\xAB\xC6\xA0", {0xFE, 0xD5}},
    {"KOI8-R", "\xD0\x96\xD1\x8F", {0xF6, 0xD1}},
    {"KOI8-U", "\xD0\x87\xD1\x97", {0xB7, 0xA7}},
    // No byte-order mark in front.
    {"UTF-16BE", "A\xE2\x82\xAC\xF0\x9F\x98\x80", {0x00, 0x41, 0x20, 0xAC, 0xD8, 0x3D, 0xDE, 0x00}},
    {"UTF-16LE", "A\xE2\x82\xAC", {0x41, 0x00, 0xAC, 0x20}},
    {"UTF-32BE", "A\xE2\x82\xAC", {0, 0, 0, 0x41, 0, 0, 0x20, 0xAC}},
    {"UTF-32LE", "A\xE2\x82\xAC", {0x41, 0, 0, 0, 0xAC, 0x20, 0, 0}},
    {"Big5", "\xE4\xB8\xAD\xE6\x96\x87", {0xA4, 0xA4, 0xA4, 0xE5}},
    {"GB18030", "\xE4\xB8\xAD\xE6\x96\x87\xF0\x9F\x98\x80", {0xD6, 0xD0, 0xCE, 0xC4, 0x94, 0x39, 0xFC, 0x36}},
    {"GBK", "\xE4\xB8\xAD\xE6\x96\x87", {0xD6, 0xD0, 0xCE, 0xC4}},
    {"GB2312", "\xE4\xB8\xAD\xE6\x96\x87", {0xD6, 0xD0, 0xCE, 0xC4}},
    {"EUC-KR", "\xED\x95\x9C\xEA\xB5\xAD", {0xC7, 0xD1, 0xB1, 0xB9}},
};

// Each sample is checked both ways, decoding the bytes and encoding the text. canonicalName
// returning the name unchanged confirms the spelling is canonical.
TEST(CharacterSetsTest, EverySupportedSetDecodesAndEncodesItsSample) {
  std::vector<std::string> covered;
  for (const Sample& s : SAMPLES) {
    SCOPED_TRACE(s.name);
    EXPECT_EQ(CharacterSets::decode(s.bytes, s.name), s.text);
    EXPECT_EQ(CharacterSets::tryEncode(s.text, s.name), s.bytes);
    EXPECT_EQ(CharacterSets::canonicalName(s.name), s.name);
    covered.push_back(s.name);
  }
  // The vectors are compared as a whole, so a missing, extra or reordered set fails.
  EXPECT_EQ(covered, CharacterSets::supportedNames()) << "each supported set has its sample";
}

// Aliases reach their canonical name regardless of letter case, hyphen or underscore, and
// alternative names such as "latin1", "windows-31j" and "cp936" are also resolved.
TEST(CharacterSetsTest, NamesMatchIgnoringCaseAndSeparators) {
  const std::pair<const char*, const char*> cases[] = {
      {"utf8", "UTF-8"},
      {"Utf-8", "UTF-8"},
      {"ISO8859_1", "ISO-8859-1"},
      {"iso-8859-1", "ISO-8859-1"},
      {"latin1", "ISO-8859-1"},
      {"SJIS", "Shift_JIS"},
      {"sjis", "Shift_JIS"},
      {"SHIFT-JIS", "Shift_JIS"},
      {"windows-31j", "Shift_JIS"},
      {"UNICODEBIG", "UTF-16BE"},
      {"UnicodeBigUnmarked", "UTF-16BE"},
      {"CP1252", "windows-1252"},
      {"WINDOWS-1256", "windows-1256"},
      {"BIG5", "Big5"},
      {"EUC_CN", "GB2312"},
      {"EUC_KR", "EUC-KR"},
      {"ascii", "US-ASCII"},
      {"IBM437", "CP437"},
      {"ISO8859_16", "ISO-8859-16"},
      {"cp936", "GBK"},
  };
  for (auto [name, canonical] : cases) EXPECT_EQ(CharacterSets::canonicalName(name), canonical) << name;
}

// An unknown name is never matched to a nearby set. isSupported is false, decode and tryEncode
// give nullopt, and encode throws a WriterException that names the set. A conversion suffix such
// as //IGNORE makes a name unsupported.
TEST(CharacterSetsTest, UnsupportedNamesAreReportedNotGuessed) {
  for (const char* name : {"", "KLINGON", "UTF-7", "ISO-8859-12", "ISO-2022-JP", "UTF-16", "-",
                           "UTF-8//IGNORE", "UTF-8//TRANSLIT", "CP1252//TRANSLIT"}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(CharacterSets::isSupported(name));
    EXPECT_EQ(CharacterSets::decode(Bytes{0x41}, name), std::nullopt);
    EXPECT_EQ(CharacterSets::tryEncode("A", name), std::nullopt);
  }
  try {
    CharacterSets::encode("A", "KLINGON");
    FAIL() << "unsupported name accepted";
  } catch (const WriterException& e) {
    EXPECT_STREQ(e.what(), "Unsupported character set: KLINGON");
  }
}

// Every alias in this list must encode "AB" and decode it back unchanged.
TEST(CharacterSetsTest, EveryNameOfTheEciTableConverts) {
  // The registered names of the ECI table, each of which must reach a converter.
  const char* names[] = {
      "CP437",      "ISO-8859-1",   "ISO8859_1",  "ISO-8859-2",   "ISO8859_2",  "ISO-8859-3",
      "ISO8859_3",  "ISO-8859-4",   "ISO8859_4",  "ISO-8859-5",   "ISO8859_5",  "ISO-8859-6",
      "ISO8859_6",  "ISO-8859-7",   "ISO8859_7",  "ISO-8859-8",   "ISO8859_8",  "ISO-8859-9",
      "ISO8859_9",  "ISO-8859-10",  "ISO8859_10", "ISO-8859-11",  "ISO8859_11", "ISO-8859-13",
      "ISO8859_13", "ISO-8859-14",  "ISO8859_14", "ISO-8859-15",  "ISO8859_15", "ISO-8859-16",
      "ISO8859_16", "SJIS",         "Shift_JIS",  "WINDOWS-1250", "CP1250",     "WINDOWS-1251",
      "CP1251",     "WINDOWS-1252", "CP1252",     "WINDOWS-1256", "CP1256",     "UTF-16BE",
      "UNICODEBIG", "UTF-8",        "UTF8",       "US-ASCII",     "BIG5",       "GB18030",
      "GB2312",     "EUC_CN",       "GBK",        "EUC-KR",       "EUC_KR"};
  for (const char* name : names) {
    auto bytes = CharacterSets::tryEncode("AB", name);
    ASSERT_TRUE(bytes.has_value()) << name;
    EXPECT_EQ(CharacterSets::decode(*bytes, name), "AB") << name;
  }
  // Every encoding name in the ECI table must also be one the converter supports.
  for (int value = 0; value < 900; value++) {
    if (auto eci = CharacterSetECI::getCharacterSetECIByValue(value)) {
      EXPECT_TRUE(CharacterSets::isSupported(eci->EncodingName())) << value;
    }
  }
}

// The decoded text must contain no replacement character, and encoding it again must give back all
// 256 bytes in order, so each table maps bytes one-to-one.
TEST(CharacterSetsTest, SingleByteTablesRoundTrip) {
  // ISO-8859-1 is the identity on code points; CP437 maps all 256 bytes to distinct characters.
  Bytes all(256);
  for (int i = 0; i < 256; i++) all[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i);
  for (const char* name : {"ISO-8859-1", "CP437", "ISO-8859-5", "KOI8-R"}) {
    SCOPED_TRACE(name);
    auto text = CharacterSets::decode(all, name);
    ASSERT_TRUE(text.has_value());
    EXPECT_EQ(text->find("\xEF\xBF\xBD"), std::string::npos) << "every byte is defined";
    EXPECT_EQ(CharacterSets::tryEncode(*text, name), all);
  }
  auto latin1 = CharacterSets::decode(all, "ISO-8859-1");
  std::string expected;
  // Builds the expected UTF-8 for Latin-1: bytes below 0x80 stay single, and higher bytes split
  // into two. For example, 0xE9 becomes 0xC3 0xA9.
  for (int i = 0; i < 256; i++) {
    if (i < 0x80) {
      expected += static_cast<char>(i);
    } else {
      expected += static_cast<char>(0xC0 | (i >> 6));
      expected += static_cast<char>(0x80 | (i & 0x3F));
    }
  }
  EXPECT_EQ(latin1, expected);
}

TEST(CharacterSetsTest, ShiftJisDoubleByteTableRoundTrips) {
  // JIS X 0208 rows (lead bytes 81-84, 88-9F, E0-EA): every defined code decodes to one
  // character that encodes back to the same two bytes.
  int defined = 0;
  // Lead bytes 85 to 87 and A0 to DF are skipped, and trail byte 7F is never a valid second byte.
  for (int lead = 0x81; lead <= 0xEA; lead++) {
    if ((lead > 0x84 && lead < 0x88) || (lead > 0x9F && lead < 0xE0)) continue;
    for (int trail = 0x40; trail <= 0xFC; trail++) {
      if (trail == 0x7F) continue;
      const Bytes code{static_cast<std::uint8_t>(lead), static_cast<std::uint8_t>(trail)};
      auto text = CharacterSets::decode(code, "SJIS");
      ASSERT_TRUE(text.has_value());
      // An undefined code decodes to a replacement character and is not counted.
      if (text->find("\xEF\xBF\xBD") != std::string::npos) continue;  // not a defined code
      defined++;
      // A failing code is reported as its lead and trail bytes in hex.
      ASSERT_EQ(CharacterSets::tryEncode(*text, "Shift_JIS"), code) << std::hex << lead << trail;
    }
  }
  EXPECT_GT(defined, 6800);  // JIS X 0208 defines 6879 characters
  // Half-width katakana are single bytes.
  for (int b = 0xA1; b <= 0xDF; b++) {
    auto text = CharacterSets::decode(Bytes{static_cast<std::uint8_t>(b)}, "SJIS");
    ASSERT_TRUE(text.has_value());
    EXPECT_EQ(CharacterSets::tryEncode(*text, "SJIS"), Bytes{static_cast<std::uint8_t>(b)});
  }
}

// Bad input never fails a decode: each bad unit becomes a replacement character and the following
// bytes are still read.
TEST(CharacterSetsTest, InvalidBytesDecodeToReplacementCharacters) {
  struct Case {
    const char* name;
    Bytes bytes;
    const char* text;
  };
  const Case cases[] = {
      {"UTF-8",
       {0x41, 0xFF, 0x42},
       "A\xEF\xBF\xBD"
       "B"},
      {"UTF-8", {0x41, 0xE2, 0x82}, "A\xEF\xBF\xBD"},                         // cut off by the end
      {"UTF-8", {0xED, 0xA0, 0x80}, "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // an encoded surrogate
      {"US-ASCII", {0x41, 0x80}, "A\xEF\xBF\xBD"},
      {"ISO-8859-3",
       {0xA5, 0x41},
       "\xEF\xBF\xBD"
       "A"},                                         // a hole in the table
      {"Shift_JIS", {0x41, 0x93}, "A\xEF\xBF\xBD"},  // lead byte without its trail
      {"Shift_JIS",
       {0xFD, 0x41},
       "\xEF\xBF\xBD"
       "A"},
      {"UTF-16BE", {0x00, 0x41, 0x00}, "A\xEF\xBF\xBD"},  // odd length
      {"UTF-16BE",
       {0xDC, 0x00, 0x00, 0x41},
       "\xEF\xBF\xBD"
       "A"},  // lone low surrogate
      {"EUC-KR", {0xC7}, "\xEF\xBF\xBD"},
      // The decoder holds each letter back for a possible combining mark; none may be lost.
      {"windows-1255", {0xE0, 0xFF, 0xE0}, "\xD7\x90\xEF\xBF\xBD\xD7\x90"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(CharacterSets::decode(c.bytes, c.name), c.text);
  }
  // Empty input decodes to an empty string, not nullopt.
  EXPECT_EQ(CharacterSets::decode(Bytes{}, "UTF-16BE"), "");
}

// tryEncode gives nullopt, and encode throws with the code point in U+ hex, with five digits where
// needed. Invalid UTF-8 input is reported as such, whatever the target set.
TEST(CharacterSetsTest, CharactersOutsideTheTargetSetFailTheEncoding) {
  struct Case {
    const char* name;
    const char* text;
    const char* message;
  };
  const Case cases[] = {
      {"US-ASCII", "caf\xC3\xA9", "Character U+00E9 cannot be encoded in US-ASCII"},
      {"ISO-8859-1", "\xE2\x82\xAC", "Character U+20AC cannot be encoded in ISO-8859-1"},
      {"ISO-8859-1", "\xE6\x97\xA5", "Character U+65E5 cannot be encoded in ISO-8859-1"},
      {"CP437", "\xE2\x82\xAC", "Character U+20AC cannot be encoded in CP437"},
      {"SJIS", "\xF0\x9F\x98\x80", "Character U+1F600 cannot be encoded in SJIS"},
      {"GB2312", "\xED\x95\x9C", "Character U+D55C cannot be encoded in GB2312"},
      {"UTF-8", "A\xFF", "Text is not valid UTF-8"},
      {"ISO-8859-1", "A\xC3", "Text is not valid UTF-8"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(CharacterSets::tryEncode(c.text, c.name), std::nullopt);
    try {
      CharacterSets::encode(c.text, c.name);
      ADD_FAILURE() << "encoded";
    } catch (const WriterException& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
  }
  // Empty text encodes to no bytes and does not throw.
  EXPECT_EQ(CharacterSets::encode("", "UTF-16BE"), Bytes{});
  // Long input crosses the converter's internal buffer boundary.
  std::string longText(20000, 'x');
  longText += "\xC3\xA9";
  // 20000 bytes of 'x' plus one two-byte character give 20001 Latin-1 bytes ending in 0xE9, and
  // decoding those bytes gives back the original text.
  auto encoded = CharacterSets::tryEncode(longText, "ISO-8859-1");
  ASSERT_TRUE(encoded.has_value());
  EXPECT_EQ(encoded->size(), 20001u);
  EXPECT_EQ(encoded->back(), 0xE9);
  EXPECT_EQ(CharacterSets::decode(*encoded, "ISO-8859-1"), longText);
}

// The four threads use samples 0, 9, 18 and 27 and repeat their conversions. The lone SJIS lead
// byte checks that a truncated state from one call never carries into another.
TEST(CharacterSetsTest, ConcurrentConversionsKeepTheirOwnState) {
  std::vector<std::thread> threads;
  std::vector<int> failures(4, 0);
  for (int t = 0; t < 4; t++) {
    threads.emplace_back([t, &failures] {
      const Sample& s = SAMPLES[static_cast<std::size_t>(t * 9) % std::size(SAMPLES)];
      for (int i = 0; i < 300; i++) {
        // Each thread writes only its own slot in failures, so the threads never write the same
        // element.
        if (CharacterSets::decode(s.bytes, s.name) != s.text) failures[static_cast<std::size_t>(t)]++;
        if (CharacterSets::tryEncode(s.text, s.name) != s.bytes) failures[static_cast<std::size_t>(t)]++;
        if (CharacterSets::decode(Bytes{0x93}, "SJIS") != "\xEF\xBF\xBD")
          failures[static_cast<std::size_t>(t)]++;
      }
    });
  }
  for (auto& th : threads) th.join();
  // Every thread must finish with zero mismatches.
  EXPECT_EQ(failures, std::vector<int>(4, 0));
}

}  // namespace
}  // namespace Kodrin::Common
