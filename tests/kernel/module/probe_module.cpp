// A module with nothing in it but its file, for the tests of a module's path.
extern "C" __attribute__((visibility("default"))) int qvProbeModule() { return 7; }
