// A program of a Kodrin user: reads the barcode in a binary PGM file and prints its text.
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "kodrin/reader/BarcodeReader.h"

int main(int argc, char** argv) {
  std::ifstream in(argc > 1 ? argv[1] : "", std::ios::binary);
  std::string magic;
  int width = 0, height = 0, maxValue = 0;
  in >> magic >> width >> height >> maxValue;
  in.get();
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  in.read(reinterpret_cast<char*>(pixels.data()), static_cast<std::streamsize>(pixels.size()));
  Kodrin::BarcodeReader reader;
  auto result = reader.Decode(pixels, width, height, Kodrin::BitmapFormat::Gray8);
  if (!in || magic != "P5" || !result) return 1;
  std::cout << *result->Text() << "\n";
  return 0;
}
