// zbar as the benchmarks run it beside us: its scanner over the same in-memory grey pixels, with
// only the symbologies the benchmark compares enabled.
#pragma once

#include <zbar.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "BenchImages.h"

namespace Kodrin::Bench {

// Scans the grey pixels (zbar's "Y800") and calls onSymbol(text) for each symbol found, in zbar's
// order; returns what scan() returned. zbar only borrows the pixels.
template <class OnSymbol>
int zbarScan(zbar::ImageScanner& scanner, int width, int height, const std::uint8_t* pixels, std::size_t size,
             OnSymbol&& onSymbol) {
  zbar::Image image(static_cast<unsigned>(width), static_cast<unsigned>(height), "Y800", pixels,
                    static_cast<unsigned long>(size));
  const int found = scanner.scan(image);
  if (found > 0)
    for (auto s = image.symbol_begin(); s != image.symbol_end(); ++s) onSymbol(s->get_data());
  image.set_data(nullptr, 0);
  return found;
}

// Only `Types` enabled: zbar turns everything off, then each on. With no type named, zbar's own
// default (every symbology it knows).
template <class... Types>
void zbarEnableOnly(zbar::ImageScanner& scanner, Types... types) {
  if constexpr (sizeof...(Types) > 0) {
    scanner.set_config(zbar::ZBAR_NONE, zbar::ZBAR_CFG_ENABLE, 0);
    (scanner.set_config(types, zbar::ZBAR_CFG_ENABLE, 1), ...);
  }
}

// zbar as a reader of the benchmark pages: read when one of the symbols it finds holds the page's text.
template <zbar::zbar_symbol_type_t... Types>
struct ZbarReader {
  zbar::ImageScanner scanner;
  ZbarReader() { zbarEnableOnly(scanner, Types...); }
  bool read(const Grey& g) {
    bool found = false;
    zbarScan(scanner, g.width, g.height, g.pixels.data(), g.pixels.size(),
             [&](const std::string& text) { found |= text == g.text; });
    return found;
  }
};

}  // namespace Kodrin::Bench
