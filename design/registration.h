#pragma once

// Everything the package registers with the development environment: the
// grid's (RegisterGridVxRe) and the sum list's (RegisterDBSumList).
// Calling it again registers nothing twice.

namespace vx {

void RegisterVxLibDesign();

}  // namespace vx
