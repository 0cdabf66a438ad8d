// The one way tests check an error: the exception type and its exact message. Messages are part of
// the library's interface, so they are compared verbatim.
//   EXPECT_THROW_MSG(matrix.get(-1, 0), IndexOutOfRangeException, "Index was outside the bounds");
//   expectError<WriterException>([&] { writer.encode(...); }, "...");
//   expectArgumentError([&] { ... }, "message", "paramName");
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <typeinfo>
#include <utility>

#include "kodrin/core/Errors.h"

namespace Kodrin::Testing {

// Asserts that `f` raises E (or a class derived from it) with exactly `message`, then hands the
// exception to `more` for further checks. Another exception type leaves the call and fails the test.
template <class E, class F, class More>
void expectError(F&& f, const std::string& message, More&& more) {
  try {
    f();
    ADD_FAILURE() << "expected " << typeid(E).name() << " \"" << message << "\", nothing was thrown";
  } catch (const E& e) {
    EXPECT_EQ(std::string(e.what()), message);
    more(e);
  }
}

template <class E, class F>
void expectError(F&& f, const std::string& message) {
  expectError<E>(std::forward<F>(f), message, [](const E&) {});
}

// An ArgumentException with `message` and, when given, the parameter name.
template <class F>
void expectArgumentError(F&& f, const std::string& message, const char* paramName = nullptr) {
  expectError<ArgumentException>(std::forward<F>(f), message, [paramName](const ArgumentException& e) {
    if (paramName != nullptr) {
      EXPECT_EQ(e.paramName(), paramName);
    }
  });
}

}  // namespace Kodrin::Testing

// The statement form, beside gtest's EXPECT_THROW: the statement raises `type` with exactly `message`.
#define EXPECT_THROW_MSG(statement, type, message) \
  ::Kodrin::Testing::expectError<type>([&] { (void)(statement); }, message)
