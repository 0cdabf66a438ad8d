// The state of one Data Matrix high-level encoding run: the message as bytes, the codewords
// written so far, the position, the symbol currently assumed and the requested encodation change.
#pragma once

#include <optional>
#include <string>

#include "kodrin/datamatrix/encoder/SymbolInfo.h"

namespace Kodrin::DataMatrix::Internal {

class EncoderContext {
 public:
  // The text's UTF-8 bytes become the message, one char (0-255) per byte.
  explicit EncoderContext(std::string msg) : msg_(std::move(msg)) {}

  void setSymbolShape(SymbolShapeHint shape) noexcept { shape_ = shape; }
  void setSizeConstraints(std::optional<Dimension> minSize, std::optional<Dimension> maxSize) {
    minSize_ = minSize;
    maxSize_ = maxSize;
  }
  const std::string& Message() const noexcept { return msg_; }
  void setSkipAtEnd(int count) noexcept { skipAtEnd_ = count; }
  unsigned char CurrentChar() const {
    return static_cast<unsigned char>(msg_.at(static_cast<std::size_t>(pos)));
  }

  const std::string& Codewords() const noexcept { return codewords_; }
  void writeCodewords(const std::string& codewords) { codewords_ += codewords; }
  void writeCodeword(int codeword) { codewords_ += static_cast<char>(codeword); }
  int CodewordCount() const noexcept { return static_cast<int>(codewords_.size()); }

  int NewEncoding() const noexcept { return newEncoding_; }
  void signalEncoderChange(int encoding) noexcept { newEncoding_ = encoding; }
  void resetEncoderSignal() noexcept { newEncoding_ = -1; }

  int TotalMessageCharCount() const noexcept { return static_cast<int>(msg_.size()) - skipAtEnd_; }
  bool HasMoreCharacters() const noexcept { return pos < TotalMessageCharCount(); }
  int RemainingCharacters() const noexcept { return TotalMessageCharCount() - pos; }

  const SymbolInfo* getSymbolInfo() const noexcept { return symbolInfo_; }
  void updateSymbolInfo() { updateSymbolInfo(CodewordCount()); }
  void updateSymbolInfo(int len) {
    if (symbolInfo_ == nullptr || len > symbolInfo_->dataCapacity())
      symbolInfo_ = SymbolInfo::lookup(len, shape_, minSize_ ? &*minSize_ : nullptr,
                                       maxSize_ ? &*maxSize_ : nullptr, true);
  }
  void resetSymbolInfo() noexcept { symbolInfo_ = nullptr; }

  int pos = 0;  // index of the next message char

 private:
  std::string msg_;
  SymbolShapeHint shape_ = SymbolShapeHint::FORCE_NONE;
  std::optional<Dimension> minSize_;
  std::optional<Dimension> maxSize_;
  std::string codewords_;
  int newEncoding_ = -1;
  const SymbolInfo* symbolInfo_ = nullptr;
  int skipAtEnd_ = 0;
};

}  // namespace Kodrin::DataMatrix::Internal
