#pragma once

// The grid's own sum list: the engine that keeps the sums and counts its
// footers show. The grid creates it, gives it its dataset and one sum item
// per column whose footer sums or counts, and repaints its footer rows when
// the sums change.

#include "sumlist/db_sum_list_producer.h"

namespace vx {

class TCustomDBGridVX;

class TDBGridVxSumList : public TDBSumListProducer {
public:
    // Sums also in the form designer; starts inactive, so footers show 0
    // until the application sets Active.
    explicit TDBGridVxSumList(TComponent* owner);

protected:
    // A freed item is forgotten by the column that made it.
    void SumItemRemoving(TDBSum* item) override;
};

}  // namespace vx
