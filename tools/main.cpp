// s3d-adjust: renders a stereo pair through the stereoscopic 3D adjust effect, or runs
// its Auto Align; see driver.h.
#include <iostream>

#include "tools/driver.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  return s3d::driverMain("s3d-adjust", args, std::cout, std::cerr);
}
