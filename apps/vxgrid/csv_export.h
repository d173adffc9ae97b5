#pragma once

// Writing the rows a dataset shows as CSV.

#include <cstdint>
#include <functional>
#include <string>

namespace vx {
class TDataSet;
class TCustomDBGridVX;
}  // namespace vx

namespace vx::vxgrid {

// Writes a header of the grid's visible column titles, then one line per
// record of the dataset in its order and under its filter, each value as
// its field displays it (RFC 4180 quoting). The file is replaced only
// once complete. Returns the records written; raises on failure.
// progress, when given, is called every few thousand records with the
// number written; answering false stops the export with EAbort and leaves
// the file as it was.
std::int64_t WriteCsv(TDataSet& data, TCustomDBGridVX* grid, const std::string& path,
                      const std::function<bool(std::int64_t written)>& progress = {});

// One CSV field, quoted when it needs to be.
std::string CsvField(const std::string& value);

}  // namespace vx::vxgrid
