// The ECC 200 placement of codeword bits in the data regions (ISO/IEC 16022, Annex F).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Kodrin::DataMatrix::Internal {

class DefaultPlacement {
 public:
  // `codewords` one char per codeword; numcols x numrows is the data area without borders.
  DefaultPlacement(std::string codewords, int numcols, int numrows);

  int Numrows() const noexcept { return numrows_; }
  int Numcols() const noexcept { return numcols_; }
  // Placed modules: true = dark. Positions outside the area raise IndexOutOfRangeException.
  bool getBit(int col, int row) const;
  void setBit(int col, int row, bool bit);
  bool hasBit(int col, int row) const;

  void place();

 private:
  std::size_t index(int col, int row) const;
  void module(int row, int col, int pos, int bit);
  void utah(int row, int col, int pos);
  void corner(int which, int pos);

  std::string codewords_;
  int numrows_;
  int numcols_;
  std::vector<std::uint8_t> bits_;  // 2 = not yet placed, else 0 or 1
};

}  // namespace Kodrin::DataMatrix::Internal
