// The library's error kinds. Each derives from the matching standard exception and carries
// its message text exactly as callers are promised; message texts are part of the interface.
#pragma once

#include <exception>
#include <stdexcept>
#include <string>
#include <typeinfo>

namespace Kodrin {

// Invalid argument, optionally naming the parameter.
class ArgumentException : public std::invalid_argument {
 public:
  explicit ArgumentException(const std::string& message = "", std::string paramName = "")
      : std::invalid_argument(message), paramName_(std::move(paramName)) {}
  const std::string& paramName() const noexcept { return paramName_; }

 private:
  std::string paramName_;
};

// A required argument was null; the message is the parameter name.
class ArgumentNullException : public ArgumentException {
 public:
  explicit ArgumentNullException(const std::string& paramName) : ArgumentException(paramName, paramName) {}
};

class NotSupportedException : public std::logic_error {
 public:
  explicit NotSupportedException(const std::string& message = "") : std::logic_error(message) {}
};

class InvalidOperationException : public std::logic_error {
 public:
  explicit InvalidOperationException(const std::string& message = "") : std::logic_error(message) {}
};

// A boxed value (a hint) held a type other than the one asked for.
class InvalidCastException : public std::bad_cast {
 public:
  explicit InvalidCastException(std::string message = "Specified cast is not valid.")
      : message_(std::move(message)) {}
  const char* what() const noexcept override { return message_.c_str(); }

 private:
  std::string message_;
};

// A zero divisor where the library reports one (the inverse of 0, the pixel format of an empty image).
class ArithmeticException : public std::domain_error {
 public:
  explicit ArithmeticException(const std::string& message = "Attempted to divide by zero.")
      : std::domain_error(message) {}
};

// An index that input drove outside an array.
class IndexOutOfRangeException : public std::out_of_range {
 public:
  explicit IndexOutOfRangeException(const std::string& message = "Index was outside the bounds of the array.")
      : std::out_of_range(message) {}
};

// Base of the reading failures. Readers never throw these to signal "nothing found"; the types
// exist for callers that want to raise or test them, and for inner decoding steps.
class ReaderException : public std::runtime_error {
 public:
  explicit ReaderException(const std::string& message = "", std::exception_ptr inner = nullptr)
      : std::runtime_error(message), inner_(std::move(inner)) {}
  std::exception_ptr innerException() const noexcept { return inner_; }

 private:
  std::exception_ptr inner_;
};

class NotFoundException : public ReaderException {
 public:
  using ReaderException::ReaderException;
  // The one shared instance of the process.
  static const NotFoundException& Instance() {
    static const NotFoundException instance;
    return instance;
  }
};

class FormatException : public ReaderException {
 public:
  using ReaderException::ReaderException;
  static const FormatException& Instance() {
    static const FormatException instance;
    return instance;
  }
};

// The failure of encoding, raised by writers and encoders with their own messages.
class WriterException : public std::runtime_error {
 public:
  explicit WriterException(const std::string& message = "", std::exception_ptr inner = nullptr)
      : std::runtime_error(message), inner_(std::move(inner)) {}
  std::exception_ptr innerException() const noexcept { return inner_; }

 private:
  std::exception_ptr inner_;
};

}  // namespace Kodrin
