// The layer's exceptions and the one place where a host suite's status becomes one.
//
// Every failure inside the layer travels as an exception until the main entry turns
// it into an OpenFX status for the host.
#pragma once

#include <exception>
#include <string>

#include "ofx-support/api/ofx_core.h"

namespace OFX {
namespace Exception {

// A failing host status; what() is the status's name.
class Suite : public std::exception {
 public:
  explicit Suite(OfxStatus status) : status_(status) {}
  OfxStatus status() const { return status_; }
  const char* what() const noexcept override;

 private:
  OfxStatus status_;
};

// The common shape of the exceptions that carry a text (a copy of the text given).
class WithText : public std::exception {
 public:
  explicit WithText(const char* text) : text_(text ? text : "") {}
  const char* what() const noexcept override { return text_.c_str(); }

 private:
  std::string text_;
};

// The host lacks a feature the layer needs; the text names it.
class HostInadequate : public WithText {
 public:
  using WithText::WithText;
};

// The host does not know a property (or does not support it); the text is its name.
class PropertyUnknownToHost : public WithText {
 public:
  using WithText::WithText;
};

// The host refused a property's value; the text is the property's name.
class PropertyValueIllegalToHost : public WithText {
 public:
  using WithText::WithText;
};

// A parameter was fetched as another type than its own.
class TypeRequest : public WithText {
 public:
  using WithText::WithText;
};

}  // namespace Exception

// The name of a status ("kOfxStatOK", ...), or "UNKNOWN STATUS CODE". Static text.
const char* mapStatusToString(OfxStatus status);

// Returns for kOfxStatOK and the three replies, throws std::bad_alloc for
// kOfxStatErrMemory and otherwise writes "Threw suite exception!" to standard error
// and throws Exception::Suite with the status.
void throwSuiteStatusException(OfxStatus status);

// Reports a suite (or suite function) that the host does not offer: writes the
// missing-suite line to standard error and throws Exception::Suite with
// kOfxStatErrUnsupported.
[[noreturn]] void throwHostMissingSuiteException(std::string name);

}  // namespace OFX
