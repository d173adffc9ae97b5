#pragma once

// Writing the rows a dataset shows as CSV.

#include <cstdint>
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
std::int64_t WriteCsv(TDataSet& data, TCustomDBGridVX* grid, const std::string& path);

// One CSV field, quoted when it needs to be.
std::string CsvField(const std::string& value);

}  // namespace vx::vxgrid
