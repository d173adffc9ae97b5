#pragma once

// Where vxgrid keeps its sample database: $XDG_DATA_HOME/vxgrid when that
// is an absolute path, else $HOME/.local/share/vxgrid.

#include <string>

namespace vx::vxgrid {

// The folder (not created).
std::string DataFolder();
// The sample database's path, made (with its folder) when it is missing.
// Raises EDatabaseError or EInOutError with the reason when it cannot be.
std::string EnsureSampleDatabase();

}  // namespace vx::vxgrid
