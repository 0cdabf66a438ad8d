// The activation table: one row per public class that has a constructor without arguments.
// Classes that need arguments (BitMatrix, BitSource, Dimension, GenericGF, WhiteRectangleDetector,
// Result, ...) are created by the library itself or through other calls, not by name.
#include "kodrin/platform/Activation.h"

#include "kodrin/core/BitArray.h"
#include "kodrin/core/EncodingOptions.h"
#include "kodrin/core/ResultPoint.h"
#include "kodrin/reader/BarcodeReader.h"
#include "kodrin/reader/DecodingOptions.h"
#include "kodrin/rendering/PixelDataRenderer.h"
#include "kodrin/writer/AztecEncodingOptions.h"
#include "kodrin/writer/BarcodeWriter.h"
#include "kodrin/writer/Code128EncodingOptions.h"
#include "kodrin/writer/DatamatrixEncodingOptions.h"
#include "kodrin/writer/PDF417EncodingOptions.h"
#include "kodrin/writer/QrCodeEncodingOptions.h"

namespace Kodrin::Platform {

namespace {

// Creates T and lets callers see it as T or as any of Interfaces.
template <class T, class... Interfaces>
class DefaultActivationFactory final : public IActivationFactory {
 public:
  explicit DefaultActivationFactory(std::string name) : name_(std::move(name)) {}
  const std::string& RuntimeClassName() const noexcept override { return name_; }

  // Each call builds a new default-constructed T. The caster captures the shared_ptr, so the
  // object lives as long as the Inspectable, any copy of it, or any pointer it has handed out.
  Inspectable ActivateInstance() const override {
    std::shared_ptr<T> object = std::make_shared<T>();
    return Inspectable(name_, [object](std::type_index wanted) -> std::shared_ptr<void> {
      // Asking for void gives the object itself, so two Inspectables can be compared for identity
      // through as<void>().
      if (wanted == std::type_index(typeid(T)) || wanted == std::type_index(typeid(void))) return object;
      std::shared_ptr<void> found;
      // shared_ptr<void> made from shared_ptr<Interface> keeps the interface's own address.
      (void)((wanted == std::type_index(typeid(Interfaces)) &&
              (found = std::static_pointer_cast<Interfaces>(object), true)) ||
             ...);
      return found;
    });
  }

 private:
  std::string name_;
};

template <class T, class... Interfaces>
std::unique_ptr<const IActivationFactory> row(const char* name) {
  return std::make_unique<DefaultActivationFactory<T, Interfaces...>>(name);
}

const std::vector<std::unique_ptr<const IActivationFactory>>& activationTable() {
  // A function-local static is built once, even under concurrent first calls. If building it
  // throws, it stays unbuilt and the next call tries again. Its factories live until process exit,
  // which is why handed-out raw pointers stay valid.
  static const auto table = [] {
    std::vector<std::unique_ptr<const IActivationFactory>> t;
    t.push_back(row<BitArray>("Kodrin.BitArray"));
    t.push_back(row<ResultPoint>("Kodrin.ResultPoint"));
    t.push_back(row<BarcodeReader, IBarcodeReader, IMultipleBarcodeReader>("Kodrin.BarcodeReader"));
    t.push_back(row<DecodingOptions>("Kodrin.DecodingOptions"));
    t.push_back(row<BarcodeWriter, IBarcodeWriter>("Kodrin.BarcodeWriter"));
    t.push_back(row<EncodingOptions, IEncodingOptions>("Kodrin.EncodingOptions"));
    t.push_back(row<QrCodeEncodingOptions, IEncodingOptions>("Kodrin.QrCodeEncodingOptions"));
    t.push_back(row<PDF417EncodingOptions, IEncodingOptions>("Kodrin.PDF417EncodingOptions"));
    t.push_back(row<DatamatrixEncodingOptions, IEncodingOptions>("Kodrin.DatamatrixEncodingOptions"));
    t.push_back(row<AztecEncodingOptions, IEncodingOptions>("Kodrin.AztecEncodingOptions"));
    t.push_back(row<Code128EncodingOptions, IEncodingOptions>("Kodrin.Code128EncodingOptions"));
    t.push_back(
        row<Rendering::PixelDataRenderer, Rendering::IBarcodeRenderer>("Kodrin.Rendering.PixelDataRenderer"));
    return t;
  }();
  return table;
}

}  // namespace

HResult DllGetActivationFactory(std::string_view className, const IActivationFactory** factory) noexcept {
  if (!factory) return NULL_POINTER;
  *factory = nullptr;
  try {
    // Linear search comparing exact, case-sensitive strings. With a dozen rows this costs little.
    for (const auto& f : activationTable()) {
      if (f->RuntimeClassName() == className) {
        *factory = f.get();
        return ACTIVATION_OK;
      }
    }
  } catch (...) {
    // Only building the table can throw (out of memory); report the class as unavailable.
  }
  // Reached both for an unknown name and after a failure while building the table. In both cases
  // *factory is still null.
  return CLASS_NOT_REGISTERED;
}

std::vector<std::string> ActivatableClassNames() {
  std::vector<std::string> names;
  // Not noexcept: a failure while building the table propagates to the caller here.
  for (const auto& f : activationTable()) names.push_back(f->RuntimeClassName());
  return names;
}

}  // namespace Kodrin::Platform

extern "C" std::int32_t DllGetActivationFactory(const char* activatableClassId,
                                                const void** factory) noexcept {
  if (!factory) return Kodrin::Platform::NULL_POINTER;
  *factory = nullptr;
  // The null check must come first, because building a string_view from a null const char* is
  // undefined behaviour.
  if (!activatableClassId) return Kodrin::Platform::CLASS_NOT_REGISTERED;
  const Kodrin::Platform::IActivationFactory* typed = nullptr;
  const Kodrin::Platform::HResult hr = Kodrin::Platform::DllGetActivationFactory(activatableClassId, &typed);
  *factory = typed;
  return hr;
}
