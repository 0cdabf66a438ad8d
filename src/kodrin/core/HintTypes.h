// Keys of result metadata, decode hints and encode hints; their numeric values are public.
#pragma once

#include <cstdint>

namespace Kodrin {

enum class ResultMetadataType : std::int32_t {
  OTHER = 0,
  ORIENTATION = 1,
  BYTE_SEGMENTS = 2,
  ERROR_CORRECTION_LEVEL = 3,
  ISSUE_NUMBER = 4,
  SUGGESTED_PRICE = 5,
  POSSIBLE_COUNTRY = 6,
  UPC_EAN_EXTENSION = 7,
  STRUCTURED_APPEND_SEQUENCE = 8,
  STRUCTURED_APPEND_PARITY = 9,
  PDF417_EXTRA_METADATA = 10,
  AZTEC_EXTRA_METADATA = 11,
};

enum class DecodeHintType : std::int32_t {
  OTHER = 0,
  PURE_BARCODE = 1,
  POSSIBLE_FORMATS = 2,
  TRY_HARDER = 3,
  CHARACTER_SET = 4,
  ALLOWED_LENGTHS = 5,
  ASSUME_CODE_39_CHECK_DIGIT = 6,
  NEED_RESULT_POINT_CALLBACK = 7,
  ASSUME_MSI_CHECK_DIGIT = 8,
  USE_CODE_39_EXTENDED_MODE = 9,
  RELAXED_CODE_39_EXTENDED_MODE = 10,
  TRY_HARDER_WITHOUT_ROTATION = 11,
  ASSUME_GS1 = 12,
  RETURN_CODABAR_START_END = 13,
  ALLOWED_EAN_EXTENSIONS = 14,
  // bool: text keeps its line breaks exactly as encoded (by default QR Code text turns every line
  // break into CR LF).
  KEEP_LINE_BREAKS = 15,
  // A std::chrono::steady_clock::time_point after which readers stop and return what they have.
  DEADLINE = 16,
};

enum class EncodeHintType : std::int32_t {
  WIDTH = 0,
  HEIGHT = 1,
  PURE_BARCODE = 2,
  ERROR_CORRECTION = 3,
  CHARACTER_SET = 4,
  MARGIN = 5,
  PDF417_COMPACT = 6,
  PDF417_COMPACTION = 7,
  PDF417_DIMENSIONS = 8,
  DISABLE_ECI = 9,
  DATA_MATRIX_SHAPE = 10,
  MIN_SIZE = 11,
  MAX_SIZE = 12,
  CODE128_FORCE_CODESET_B = 13,
  DATA_MATRIX_DEFAULT_ENCODATION = 14,
  AZTEC_LAYERS = 15,
};

}  // namespace Kodrin
