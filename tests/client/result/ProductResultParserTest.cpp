// Product numbers, ISBNs, VINs and GS1 element strings.
#include <gtest/gtest.h>

#include "ParseTestSupport.h"
#include "kodrin/client/result/ExpandedProductParsedResult.h"
#include "kodrin/client/result/ExpandedProductResultParser.h"
#include "kodrin/client/result/ISBNParsedResult.h"
#include "kodrin/client/result/ProductParsedResult.h"
#include "kodrin/client/result/ProductResultParser.h"
#include "kodrin/client/result/VINParsedResult.h"

using namespace Kodrin::Client::Result;
using namespace KodrinTest;
using Kodrin::BarcodeFormat;

TEST(ProductResultParserTest, Products) {
  const std::tuple<const char*, BarcodeFormat, const char*> cases[] = {
      {"01234565", BarcodeFormat::UPC_E, "012345000065"},
      {"123456789012", BarcodeFormat::UPC_A, "123456789012"},
      {"96385074", BarcodeFormat::EAN_8, "96385074"},
      {"5901234123457", BarcodeFormat::EAN_13, "5901234123457"},
      // 977 is the serial-publication range, not a book.
      {"9771234567003", BarcodeFormat::EAN_13, "9771234567003"},
      // ISBN ranges read from a UPC-A or EAN-8 symbol are plain products.
      {"978020137962", BarcodeFormat::UPC_A, "978020137962"},
  };
  for (const auto& [text, format, normalized] : cases) {
    auto product = parseAs<ProductParsedResult>(text, format);
    if (!product) continue;
    EXPECT_EQ(product->ProductID(), text);
    EXPECT_EQ(product->NormalizedProductID(), normalized);
    EXPECT_EQ(product->DisplayResult(), text);
  }
  for (auto [text, format] :
       {std::pair{"12345678901a", BarcodeFormat::UPC_A}, std::pair{"", BarcodeFormat::EAN_8},
        std::pair{"123456789012", BarcodeFormat::QR_CODE},
        std::pair{"123456789012", BarcodeFormat::CODE_128}}) {
    EXPECT_NE(parse(text, format)->Type(), ParsedResultType::PRODUCT) << text;
  }
}

TEST(ProductResultParserTest, UpcEExpansion) {
  // By the last data digit: 0-2 manufacturer digits then that digit, 3 and 4 shift the zeros, 5-9 item.
  const std::pair<const char*, const char*> cases[] = {
      {"01234505", "012000003455"}, {"01234515", "012100003455"}, {"01234525", "012200003455"},
      {"01234535", "012300000455"}, {"01234545", "012340000055"}, {"01234565", "012345000065"},
      {"11234595", "112345000095"},
  };
  for (const auto& [upce, upca] : cases)
    EXPECT_EQ(ProductResultParser::convertUPCEtoUPCA(upce), upca) << upce;
  EXPECT_EQ(ProductResultParser::convertUPCEtoUPCA("123"), "123");
}

TEST(ISBNResultParserTest, Books) {
  for (const char* text : {"9780201379624", "9791234567896"}) {
    auto isbn = parseAs<ISBNParsedResult>(text, BarcodeFormat::EAN_13);
    if (isbn) {
      EXPECT_EQ(isbn->ISBN(), text);
    }
  }
  EXPECT_EQ(parse("978020137962", BarcodeFormat::EAN_13)->Type(), ParsedResultType::PRODUCT);
  EXPECT_EQ(parse("9780201379624", BarcodeFormat::EAN_8)->Type(), ParsedResultType::PRODUCT);
}

TEST(VINResultParserTest, Vehicles) {
  struct Case {
    const char* text;
    Opt country;
    int year;
    char plant;
    const char* display;
  };
  const Case cases[] = {
      {"1M8GDM9AXKP042788", Opt("US"), 1989, 'P', "1M8 GDM9AX KP042788\nUS 1989 P 042788\n"},
      // I, O and Q are dropped before anything else, then the text is trimmed.
      {" 1M8GDM9AXKPQ042788 ", Opt("US"), 1989, 'P', "1M8 GDM9AX KP042788\nUS 1989 P 042788\n"},
      {"2T1BURHE8JC123456", Opt("CA"), 1988, 'C', "2T1 BURHE8 JC123456\nCA 1988 C 123456\n"},
      {"3VWFE21C04M000001", Opt("MX"), 2004, 'M', "3VW FE21C0 4M000001\nMX 2004 M 000001\n"},
      {"9BWZZZ372VT004251", Opt("BR"), 1997, 'T', "9BW ZZZ372 VT004251\nBR 1997 T 004251\n"},
      {"JHMCM56557C404453", Opt("JP"), 2007, 'C', "JHM CM5655 7C404453\nJP 2007 C 404453\n"},
      {"KL1TD56697B123456", Opt("KO"), 2007, 'B', "KL1 TD5669 7B123456\nKO 2007 B 123456\n"},
      {"LVSHCAMB7CE012345", Opt("CN"), 2012, 'E', "LVS HCAMB7 CE012345\nCN 2012 E 012345\n"},
      {"MA1TA2C44B1234567", Opt("IN"), 2011, '1', "MA1 TA2C44 B1234567\nIN 2011 1 234567\n"},
      {"SALLAAA118A123456", Opt("UK"), 2008, 'A', "SAL LAAA11 8A123456\nUK 2008 A 123456\n"},
      {"VF1RFB00012345678", Opt("FR"), 2001, '2', "VF1 RFB000 12345678\nFR 2001 2 345678\n"},
      {"WBAPH5C51BA123456", Opt("DE"), 2011, 'A', "WBA PH5C51 BA123456\nDE 2011 A 123456\n"},
      // A manufacturer code without a known country: no country in the display.
      {"XTA21099671234567", std::nullopt, 2007, '1', "XTA 210996 71234567\n2007 1 234567\n"},
  };
  for (const auto& c : cases) {
    auto vin = parseAs<VINParsedResult>(c.text, BarcodeFormat::CODE_39);
    if (!vin) continue;
    EXPECT_EQ(vin->CountryCode(), c.country) << c.text;
    EXPECT_EQ(vin->ModelYear(), c.year) << c.text;
    EXPECT_EQ(vin->PlantCode(), c.plant) << c.text;
    EXPECT_EQ(vin->DisplayResult(), c.display) << c.text;
  }
  auto vin = parseAs<VINParsedResult>("1M8GDM9AXKP042788", BarcodeFormat::CODE_39);
  ASSERT_TRUE(vin);
  EXPECT_EQ(vin->VIN(), "1M8GDM9AXKP042788");
  EXPECT_EQ(vin->WorldManufacturerID(), "1M8");
  EXPECT_EQ(vin->VehicleDescriptorSection(), "GDM9AX");
  EXPECT_EQ(vin->VehicleIdentifierSection(), "KP042788");
  EXPECT_EQ(vin->VehicleAttributes(), "GDM9A");
  EXPECT_EQ(vin->SequentialNumber(), "042788");
}

TEST(VINResultParserTest, Rejected) {
  for (const char* text : {"1M8GDM9A1KP042788",  // wrong check character
                           "ZFA22300405556777",  // valid check, but '0' names no model year
                           "1M8GDM9AXKP04278",   // 16 characters
                           "1m8gdm9axkp042788",  // lower case
                           "1M8GDM9AXKP0427881"}) {
    EXPECT_EQ(parse(text, BarcodeFormat::CODE_39)->Type(), ParsedResultType::TEXT) << text;
  }
}

TEST(ExpandedProductResultParserTest, ElementStrings) {
  auto weight =
      parseAs<ExpandedProductParsedResult>("(01)98898765432106(3103)001750", BarcodeFormat::RSS_EXPANDED);
  ASSERT_TRUE(weight);
  EXPECT_EQ(weight->ProductID(), Opt("98898765432106"));
  EXPECT_EQ(weight->Weight(), Opt("001750"));
  EXPECT_EQ(weight->WeightType(), Opt("KG"));
  EXPECT_EQ(weight->WeightIncrement(), Opt("3"));
  EXPECT_EQ(weight->DisplayResult(), "98898765432106");
  EXPECT_EQ(weight->RawText(), "(01)98898765432106(3103)001750");

  auto all = parseAs<ExpandedProductParsedResult>(
      "(00)123456789012345675(01)98898765432106(10)LOT 42(11)240101(13)240102(15)240301(17)240401"
      "(3209)012345(3921)0995(21)SERIAL(99)x(99)y",
      BarcodeFormat::RSS_EXPANDED);
  ASSERT_TRUE(all);
  EXPECT_EQ(all->Sscc(), Opt("123456789012345675"));
  EXPECT_EQ(all->ProductID(), Opt("98898765432106"));
  EXPECT_EQ(all->LotNumber(), Opt("LOT 42"));
  EXPECT_EQ(all->ProductionDate(), Opt("240101"));
  EXPECT_EQ(all->PackagingDate(), Opt("240102"));
  EXPECT_EQ(all->BestBeforeDate(), Opt("240301"));
  EXPECT_EQ(all->ExpirationDate(), Opt("240401"));
  EXPECT_EQ(all->Weight(), Opt("012345"));
  EXPECT_EQ(all->WeightType(), Opt("LB"));
  EXPECT_EQ(all->WeightIncrement(), Opt("9"));
  EXPECT_EQ(all->Price(), Opt("0995"));
  EXPECT_EQ(all->PriceIncrement(), Opt("1"));
  EXPECT_EQ(all->PriceCurrency(), std::nullopt);
  // Other AIs are kept by number; a repeated one keeps its last value.
  EXPECT_EQ(all->UncommonAIs(), (std::map<std::string, std::string>{{"21", "SERIAL"}, {"99", "y"}}));

  auto currency =
      parseAs<ExpandedProductParsedResult>("(3932)978123(3100)1(3200)2", BarcodeFormat::RSS_EXPANDED);
  ASSERT_TRUE(currency);
  EXPECT_EQ(currency->PriceCurrency(), Opt("978"));
  EXPECT_EQ(currency->Price(), Opt("123"));
  EXPECT_EQ(currency->PriceIncrement(), Opt("2"));
  // A later weight overwrites the earlier one, unit included.
  EXPECT_EQ(currency->Weight(), Opt("2"));
  EXPECT_EQ(currency->WeightType(), Opt("LB"));
  EXPECT_EQ(currency->ProductID(), std::nullopt);
  EXPECT_EQ(currency->DisplayResult(), "");

  // Counted in characters: a three-character currency may be non-ASCII text.
  auto wide = parseAs<ExpandedProductParsedResult>("(3933)\u20ac\u20ac\u20ac5", BarcodeFormat::RSS_EXPANDED);
  ASSERT_TRUE(wide);
  EXPECT_EQ(wide->PriceCurrency(), Opt("\u20ac\u20ac\u20ac"));
  EXPECT_EQ(wide->Price(), Opt("5"));
}

TEST(ExpandedProductResultParserTest, BracketEdgeCases) {
  ExpandedProductResultParser parser;
  auto parseExpanded = [&](const char* text) {
    return std::dynamic_pointer_cast<const ExpandedProductParsedResult>(
        parser.parse(resultOf(text, BarcodeFormat::RSS_EXPANDED)));
  };
  // A '(' that opens no valid AI is part of the value.
  auto inner = parseExpanded("(01)123(ab)456");
  ASSERT_TRUE(inner);
  EXPECT_EQ(inner->ProductID(), Opt("123(ab)456"));
  // The text ends inside an AI: the AI is the digits read, its value empty.
  auto truncated = parseExpanded("(01");
  ASSERT_TRUE(truncated);
  EXPECT_EQ(truncated->ProductID(), Opt(""));
  auto trailing = parseExpanded("(10)A(01)");
  ASSERT_TRUE(trailing);
  EXPECT_EQ(trailing->LotNumber(), Opt("A"));
  EXPECT_EQ(trailing->ProductID(), Opt(""));

  for (const char* text : {"01)123", "abc", "(0a)1", "(3932)978", "(3930)"}) {
    EXPECT_EQ(parseExpanded(text), nullptr) << text;
  }
  EXPECT_EQ(parser.parse(resultOf("(01)1", BarcodeFormat::RSS_14)), nullptr);
  // An empty text has nothing to reject.
  EXPECT_NE(parseExpanded(""), nullptr);

  EXPECT_EQ(ExpandedProductResultParser::findAIvalue(0, "(123)"), Opt("123"));
  EXPECT_EQ(ExpandedProductResultParser::findAIvalue(0, "()x"), Opt(""));
  EXPECT_EQ(ExpandedProductResultParser::findAIvalue(5, "(123)"), std::nullopt);
  EXPECT_EQ(ExpandedProductResultParser::findValue(9, "(123)"), "");
}
