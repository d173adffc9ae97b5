#pragma once

// The sum list unit: raw values, the aggregate items and their collection,
// the engine TDBSumListProducer, the component TDBSumList and its palette
// registration.
#include "sumlist/raw_value.h"
#include "sumlist/db_sum.h"
#include "sumlist/db_sum_list_producer.h"
#include "sumlist/db_sum_list_component.h"
#include "sumlist/db_sum_list_register.h"
