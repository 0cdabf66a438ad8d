// Test helper: asserts that a call raises ArgumentException with an exact message (and, when
// given, parameter name). Messages are part of the library's interface, so they are compared verbatim.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "kodrin/core/Errors.h"

namespace Kodrin::Testing {

template <typename F>
void expectArgumentError(F&& f, const std::string& message, const char* paramName = nullptr) {
  try {
    f();
    ADD_FAILURE() << "expected ArgumentException \"" << message << "\"";
  } catch (const ArgumentException& e) {
    EXPECT_EQ(e.what(), message);
    if (paramName != nullptr) {
      EXPECT_EQ(e.paramName(), paramName);
    }
  }
}

}  // namespace Kodrin::Testing
