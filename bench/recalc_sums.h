#pragma once

// The sum list the recalculation benchmarks time: sums of amount and qty
// and a count of the records, over whatever dataset they give it.

#include <vector>

#include "sumlist/db_sum_list.h"

namespace vx::bench {

class TRecalcSums {
public:
    TRecalcSums() {
        TDBSumCollection& items = Items();
        items.BeginUpdate();
        items.Add()->SetFieldName("amount");
        items.Add()->SetFieldName("qty");
        items.Add()->SetGroupOperation(goCount);
        items.EndUpdate();
    }

    TDBSumListProducer& Producer() { return FProducer; }
    TDBSumCollection& Items() { return *FProducer.GetSumCollection(); }

    // The sum of amount, the sum of qty and the count, as raw values.
    std::vector<TRawValue> Values() {
        return {Items().GetItem(0)->GetSumValue(), Items().GetItem(1)->GetSumValue(),
                Items().GetItem(2)->GetSumValue()};
    }

private:
    TDBSumListProducer FProducer{nullptr};
};

}  // namespace vx::bench
