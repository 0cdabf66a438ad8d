// Activation by class name: every registered class comes to life with its defaults, unknown
// names and null pointers are refused with codes, never a crash.
#include <gtest/gtest.h>

#include <string>

#include "kodrin/core/Color.h"
#include "kodrin/platform/Activation.h"
#include "kodrin/reader/BarcodeReader.h"
#include "kodrin/rendering/PixelDataRenderer.h"
#include "kodrin/writer/BarcodeWriter.h"
#include "kodrin/writer/PDF417EncodingOptions.h"

using namespace Kodrin;
using namespace Kodrin::Platform;

namespace {

// Looks up the factory for a name and expects ACTIVATION_OK, and that the factory reports that
// same runtime class name, before making an instance. If no factory comes back, it returns an
// empty Inspectable, so the caller's ASSERT_TRUE fails instead of the test crashing.
Inspectable activate(const std::string& name) {
  const IActivationFactory* factory = nullptr;
  EXPECT_EQ(Platform::DllGetActivationFactory(name, &factory), ACTIVATION_OK) << name;
  if (!factory) return {};
  EXPECT_EQ(factory->RuntimeClassName(), name);
  return factory->ActivateInstance();
}

}  // namespace

TEST(Activation, EveryRegisteredClassActivates) {
  const auto names = ActivatableClassNames();
  ASSERT_FALSE(names.empty());
  for (const auto& name : names) {
    SCOPED_TRACE(name);
    const Inspectable a = activate(name);
    const Inspectable b = activate(name);
    ASSERT_TRUE(a);
    EXPECT_EQ(a.RuntimeClassName(), name);
    // The two activations are compared by raw address, so distinct pointers show that each factory
    // call makes a new object.
    EXPECT_NE(a.as<void>(), b.as<void>()) << "each activation makes a new object";
  }
}

TEST(Activation, ObjectsComeWithTheirDefaultsAndInterfaces) {
  const Inspectable writerObject = activate("Kodrin.BarcodeWriter");
  auto writer = writerObject.as<BarcodeWriter>();
  ASSERT_NE(writer, nullptr);
  EXPECT_NE(writer->Renderer(), nullptr);
  EXPECT_EQ(writer->Options()->Width(), 100);
  auto asInterface = writerObject.as<IBarcodeWriter>();
  ASSERT_NE(asInterface, nullptr);
  // Viewed as IBarcodeWriter, the interface view and the class view point to the same object.
  EXPECT_EQ(asInterface.get(), static_cast<IBarcodeWriter*>(writer.get()));
  EXPECT_EQ(writerObject.as<EncodingOptions>(), nullptr);  // not what was activated

  const Inspectable readerObject = activate("Kodrin.BarcodeReader");
  auto reader = readerObject.as<BarcodeReader>();
  ASSERT_NE(reader, nullptr);
  EXPECT_EQ(readerObject.as<IMultipleBarcodeReader>().get(),
            static_cast<IMultipleBarcodeReader*>(reader.get()));
  EXPECT_EQ(readerObject.as<IBarcodeReader>().get(), static_cast<IBarcodeReader*>(reader.get()));

  auto renderer = activate("Kodrin.Rendering.PixelDataRenderer").as<Rendering::IBarcodeRenderer>();
  ASSERT_NE(renderer, nullptr);
  // The cast assumes the activated renderer really is a PixelDataRenderer; its default background
  // is white.
  EXPECT_EQ(std::dynamic_pointer_cast<Rendering::PixelDataRenderer>(renderer)->Background(), Colors::White);

  auto pdf = activate("Kodrin.PDF417EncodingOptions").as<IEncodingOptions>();
  ASSERT_NE(pdf, nullptr);
  // A fresh PDF417 options object has an empty hint map, yet still reports level L2.
  EXPECT_TRUE(pdf->Hints().empty());
  EXPECT_EQ(activate("Kodrin.PDF417EncodingOptions").as<PDF417EncodingOptions>()->ErrorCorrection(),
            PDF417ErrorCorrectionLevel::L2);
}

TEST(Activation, UnknownNamesAndNullPointersAreRefused) {
  // The lookup is exact: case changes, a trailing space, a bare prefix and names of types that
  // exist but are not listed here are all refused.
  for (const char* name : {"", "Kodrin", "Kodrin.barcodewriter", "Kodrin.BarcodeWriter ", "Kodrin.Dimension",
                           "Kodrin.BitMatrix", "Kodrin.MultiFormatWriter", "Kodrin.PixelData"}) {
    // The out parameter is preset to a non-null value, so the next check shows that a refused
    // lookup writes nullptr rather than leaving the old value.
    const IActivationFactory* factory = reinterpret_cast<const IActivationFactory*>(&name);
    EXPECT_EQ(Platform::DllGetActivationFactory(name, &factory), CLASS_NOT_REGISTERED) << name;
    EXPECT_EQ(factory, nullptr);
  }
  // A null out parameter gives NULL_POINTER even for a registered name.
  EXPECT_EQ(Platform::DllGetActivationFactory("Kodrin.BarcodeWriter", nullptr), NULL_POINTER);
}

TEST(Activation, ModuleExport) {
  const void* factory = nullptr;
  // The global export takes a void out parameter and returns the same codes as the Platform
  // function.
  ASSERT_EQ(::DllGetActivationFactory("Kodrin.EncodingOptions", &factory), ACTIVATION_OK);
  ASSERT_NE(factory, nullptr);
  auto options = static_cast<const IActivationFactory*>(factory)->ActivateInstance().as<EncodingOptions>();
  ASSERT_NE(options, nullptr);
  // Plain EncodingOptions start at width 0, while a writer's options start at 100.
  EXPECT_EQ(options->Width(), 0);

  // Preset again, so the null-name refusal is seen clearing it.
  factory = &factory;
  EXPECT_EQ(::DllGetActivationFactory(nullptr, &factory), CLASS_NOT_REGISTERED);
  EXPECT_EQ(factory, nullptr);
  EXPECT_EQ(::DllGetActivationFactory("Nope", &factory), CLASS_NOT_REGISTERED);
  EXPECT_EQ(::DllGetActivationFactory("Kodrin.EncodingOptions", nullptr), NULL_POINTER);
}

TEST(Activation, EmptyInspectableIsHarmless) {
  // A default Inspectable converts to false, casts to null and has an empty class name.
  const Inspectable none;
  EXPECT_FALSE(none);
  EXPECT_EQ(none.as<BarcodeWriter>(), nullptr);
  EXPECT_EQ(none.RuntimeClassName(), "");
}
