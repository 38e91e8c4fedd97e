// A module with resources of its own (data/resource_module.resources), for the tests that
// read them from its file. Loading it for real leaves a mark in the environment, so that
// a test can tell that reading its file as data ran nothing of it.
#include <cstdlib>

namespace {
struct LoadMark {
  LoadMark() { setenv("QV_RESOURCE_MODULE_RAN", "1", 1); }
} g_mark;
}  // namespace

extern "C" __attribute__((visibility("default"))) int qvResourceModule() { return 5; }
