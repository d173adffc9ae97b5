#include "design/registration.h"

#include <mutex>

#include "design/grid_editors.h"
#include "resources/resources.h"
#include "sumlist/db_sum_list_register.h"

namespace vx {

void RegisterVxLibDesign() {
    static std::once_flag once;
    std::call_once(once, [] {
        RegisterBuiltinResources();
        RegisterGridVxRe();
        RegisterDBSumList();
    });
}

}  // namespace vx
