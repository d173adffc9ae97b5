#include "platform/rtl/exceptions.h"

namespace vx {

void Abort() { throw EAbort(); }

}  // namespace vx
