#include <sqlite3.h>

#include <algorithm>

#include "platform/db/sqlite_dataset.h"

namespace vx {

void TSQLiteTable::SetOrderMode(TSQLiteOrderMode value) {
    if (value == FOrderMode) return;
    FOrderMode = value;
}

void TSQLiteTable::SetSortProgressInterval(int value) { FSortProgressInterval = std::max(100, value); }

std::string TSQLiteTable::CountSource() const { return FTableFrom.empty() ? FFrom : FTableFrom; }

void TSQLiteTable::InternalClose() { TSQLiteDataSet::InternalClose(); }

void TSQLiteTable::InternalRefresh() { TSQLiteDataSet::InternalRefresh(); }

void TSQLiteTable::InternalFilterChanged() { TSQLiteDataSet::InternalFilterChanged(); }

}  // namespace vx
