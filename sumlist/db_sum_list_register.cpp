/*
 * Hands the sum list's component class to the designer registry under one palette page.
 */
#include "sumlist/db_sum_list_register.h"

#include "platform/designer/registries.h"
#include "sumlist/db_sum_list_component.h"

namespace vx {

void RegisterDBSumList() { RegisterComponents("Data Controls", {ComponentClass<TDBSumList>()}); }

}  // namespace vx
