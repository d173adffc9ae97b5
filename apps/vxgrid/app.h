#pragma once

// The life of the vxgrid program, from the command line to the exit code:
// 0 done, 1 a failure (a script step, the screenshot), 2 a bad command line.

#include <string>
#include <vector>

namespace vx::vxgrid {

int RunVxGrid(const std::vector<std::string>& args);

}  // namespace vx::vxgrid
