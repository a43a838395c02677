/*
 * Joins routine and argument into "<routine>: <argument> out of range!" and passes it to
 * flib::fatal_stop.
 */
#include "numerics/common.h"

#include <string>

#include "flib/console.h"

namespace numerics {

void size_stop(std::string_view routine, std::string_view argument) {
  std::string text(routine);
  text += ": ";
  text += argument;
  text += " out of range!";
  flib::fatal_stop(text);
}

}  // namespace numerics
