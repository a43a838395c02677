// Calls every export of the three libraries once, as the thread tests do
// (tests/threads/calls.h), on inputs of its own in a temporary folder. Loaded
// and unloaded by the unload test, with the three libraries it links.
#include "TempFolder.h"
#include "calls.h"

// Runs every group of calls on one set of inputs; with_model: F_MDX asks the
// stand-in model library lying beside plimsek. Returns the number of groups
// that did not do what their inputs ask.
extern "C" __attribute__((visibility("default"))) int calldriver_run(int with_model) {
  using namespace thread_calls;
  const TempFolder root("brisko_unload_calls");
  const Inputs in(root, 0);
  int bad = 0;
  for (const Call& c : calls()) {
    const bool model_call = std::string(c.name).find("F_MDX") != std::string::npos;
    const Blob b = model_call && with_model != 0 ? plimsek_values(in, F_MDX) : c.run(in);
    if (!b.ok()) ++bad;
  }
  return bad;
}
