// Errors that the program shows to the user: the text is the message box's.
#pragma once

#include <stdexcept>
#include <string>

// An error object carrying the user message ("No value for latitude !").
class EBriskoError : public std::runtime_error {
public:
  explicit EBriskoError(const std::string& msg) : std::runtime_error(msg) {}
};

// A text that is not a number ("'abc' is not a valid floating point value").
class EConvertError : public EBriskoError {
public:
  using EBriskoError::EBriskoError;
};

// Raised by the means when no value lies above the floor ("No values",
// "no values"); not of the error-object kind.
class ENoValues : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};
