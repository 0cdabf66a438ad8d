// Hint maps: a key enumeration mapped to a boxed value of a closed set of types.
//
// Readers and writers look up the keys they understand; a value of an unexpected type raises
// InvalidCastException when read, as a wrongly boxed hint would. Maps that several holders share
// (an options object and the reader it configures) travel as std::shared_ptr.
#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "kodrin/core/BarcodeFormat.h"
#include "kodrin/core/EncodingTypes.h"
#include "kodrin/core/ErrorCorrectionLevel.h"
#include "kodrin/core/Errors.h"
#include "kodrin/core/HintTypes.h"

namespace Kodrin {

class ResultPoint;

// Called by readers for each point of interest they find while searching.
using ResultPointCallback = std::function<void(const ResultPoint&)>;

using HintValue = std::variant<bool, int, std::string, std::vector<int>, std::vector<BarcodeFormat>,
                               ResultPointCallback, SymbolShapeHint, Compaction, PDF417ErrorCorrectionLevel,
                               std::shared_ptr<const Dimension>, std::shared_ptr<const Dimensions>,
                               std::shared_ptr<const QrCode::Internal::ErrorCorrectionLevel>,
                               std::chrono::steady_clock::time_point>;

template <class Key>
class HintMap {
 public:
  using Map = std::map<Key, HintValue>;

  bool has(Key key) const { return map_.count(key) != 0; }

  // The stored value of type T, nullptr when the key is absent; InvalidCastException when the
  // key holds another type.
  template <class T>
  const T* get(Key key) const {
    auto it = map_.find(key);
    if (it == map_.end()) return nullptr;
    if (const T* v = std::get_if<T>(&it->second)) return v;
    throw InvalidCastException();
  }

  // The stored value, or `fallback` when absent (still InvalidCastException on a wrong type).
  template <class T>
  T getOr(Key key, T fallback) const {
    const T* v = get<T>(key);
    return v ? *v : fallback;
  }

  const HintValue* find(Key key) const {
    auto it = map_.find(key);
    return it == map_.end() ? nullptr : &it->second;
  }

  void set(Key key, HintValue value) { map_[key] = std::move(value); }
  bool remove(Key key) { return map_.erase(key) != 0; }
  void clear() { map_.clear(); }
  bool empty() const { return map_.empty(); }
  std::size_t size() const { return map_.size(); }
  typename Map::const_iterator begin() const { return map_.begin(); }
  typename Map::const_iterator end() const { return map_.end(); }

 private:
  Map map_;
};

using DecodeHints = HintMap<DecodeHintType>;
using EncodeHints = HintMap<EncodeHintType>;

}  // namespace Kodrin
