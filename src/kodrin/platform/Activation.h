// Activation by class name: the module export through which a host creates the library's public
// classes without linking against their C++ types.
//
// A class's activation name is its C++ qualified name with "::" written as "." (for example
// "Kodrin.BarcodeWriter", "Kodrin.Rendering.PixelDataRenderer"). Only classes with a constructor
// without arguments can be activated this way; ActivatableClassNames() lists them. Asking for any
// other name is answered with CLASS_NOT_REGISTERED, never a crash.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

namespace Kodrin::Platform {

// Result codes of the activation entry point, in the platform's 32-bit convention.
using HResult = std::int32_t;
inline constexpr HResult ACTIVATION_OK = 0;
inline constexpr HResult CLASS_NOT_REGISTERED = static_cast<HResult>(0x80040154u);
inline constexpr HResult NULL_POINTER = static_cast<HResult>(0x80004003u);

// An activated object together with its class name. as<T>() hands it out as the class itself or
// as one of the interfaces the class was registered with, and nullptr for any other type;
// as<void>() gives the object itself, untyped (its identity).
class Inspectable {
 public:
  using Caster = std::function<std::shared_ptr<void>(std::type_index)>;

  Inspectable() = default;
  Inspectable(std::string runtimeClassName, Caster caster)
      : runtimeClassName_(std::move(runtimeClassName)), caster_(std::move(caster)) {}

  const std::string& RuntimeClassName() const noexcept { return runtimeClassName_; }
  explicit operator bool() const noexcept { return static_cast<bool>(caster_); }

  template <class T>
  std::shared_ptr<T> as() const {
    if (!caster_) return nullptr;
    return std::static_pointer_cast<T>(caster_(std::type_index(typeid(T))));
  }

 private:
  std::string runtimeClassName_;
  Caster caster_;
};

class IActivationFactory {
 public:
  virtual ~IActivationFactory() = default;
  virtual const std::string& RuntimeClassName() const noexcept = 0;
  // A new object of the class, with its default settings.
  virtual Inspectable ActivateInstance() const = 0;
};

// The factory for `className` (process-wide, never to be freed by the caller) in *factory:
// ACTIVATION_OK; CLASS_NOT_REGISTERED (and *factory = nullptr) for an unknown name;
// NULL_POINTER when factory is null.
HResult DllGetActivationFactory(std::string_view className, const IActivationFactory** factory) noexcept;

// The activation names, in registration order.
std::vector<std::string> ActivatableClassNames();

}  // namespace Kodrin::Platform

// The module export: the same as the C++ function above, with the factory handed out as an
// untyped pointer to a Kodrin::Platform::IActivationFactory. A null class name is not registered.
extern "C" __attribute__((visibility("default"))) std::int32_t DllGetActivationFactory(
    const char* activatableClassId, const void** factory) noexcept;
