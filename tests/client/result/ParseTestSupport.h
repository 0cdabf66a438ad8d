// Helpers for the content-parser tests: results around a text, parsing to a given class.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "kodrin/client/result/ResultParser.h"
#include "kodrin/core/Result.h"

namespace KodrinTest {

inline Kodrin::Result resultOf(const std::string& text,
                               Kodrin::BarcodeFormat format = Kodrin::BarcodeFormat::QR_CODE) {
  return Kodrin::Result(text, std::nullopt, std::nullopt, format);
}

inline std::shared_ptr<Kodrin::Client::Result::ParsedResult> parse(
    const std::string& text, Kodrin::BarcodeFormat format = Kodrin::BarcodeFormat::QR_CODE) {
  return Kodrin::Client::Result::ResultParser::parseResult(resultOf(text, format));
}

// The whole parser list applied; fails the test when the winner is not of class T.
template <class T>
std::shared_ptr<const T> parseAs(const std::string& text,
                                 Kodrin::BarcodeFormat format = Kodrin::BarcodeFormat::QR_CODE) {
  auto parsed = parse(text, format);
  auto typed = std::dynamic_pointer_cast<const T>(parsed);
  EXPECT_NE(typed, nullptr) << "text: " << text << " parsed as "
                            << Kodrin::Client::Result::toString(parsed->Type());
  return typed;
}

using Opt = std::optional<std::string>;
using Arr = std::optional<std::vector<std::string>>;
using NArr = std::optional<std::vector<std::optional<std::string>>>;

}  // namespace KodrinTest
