// vxgrid: the table browser and editor. See command_line.h for its options.

#include <string>
#include <vector>

#include "apps/vxgrid/app.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    return vx::vxgrid::RunVxGrid(args);
}
