// DatamatrixEncodingOptions: typed builder of the hints the Data Matrix writer reads.
#pragma once

#include <memory>
#include <optional>

#include "kodrin/core/EncodingOptionsBase.h"

namespace Kodrin {

class DatamatrixEncodingOptions final : public EncodingOptionsBase {
 public:
  DatamatrixEncodingOptions() = default;

  // DATA_MATRIX_SHAPE: empty when absent; writing empty removes the key.
  std::optional<SymbolShapeHint> SymbolShape() const {
    return getOptional<SymbolShapeHint>(EncodeHintType::DATA_MATRIX_SHAPE);
  }
  void setSymbolShape(std::optional<SymbolShapeHint> value) {
    setOptional(EncodeHintType::DATA_MATRIX_SHAPE, value);
  }

  // MIN_SIZE and MAX_SIZE: null when absent; writing null removes the key.
  std::shared_ptr<const Dimension> MinSize() const {
    return getReference<Dimension>(EncodeHintType::MIN_SIZE);
  }
  void setMinSize(std::shared_ptr<const Dimension> value) {
    setReference(EncodeHintType::MIN_SIZE, std::move(value));
  }
  std::shared_ptr<const Dimension> MaxSize() const {
    return getReference<Dimension>(EncodeHintType::MAX_SIZE);
  }
  void setMaxSize(std::shared_ptr<const Dimension> value) {
    setReference(EncodeHintType::MAX_SIZE, std::move(value));
  }

  // DATA_MATRIX_DEFAULT_ENCODATION (an encodation number): empty when absent; empty removes it.
  std::optional<int> DefaultEncodation() const {
    return getOptional<int>(EncodeHintType::DATA_MATRIX_DEFAULT_ENCODATION);
  }
  void setDefaultEncodation(std::optional<int> value) {
    setOptional(EncodeHintType::DATA_MATRIX_DEFAULT_ENCODATION, value);
  }
};

}  // namespace Kodrin
