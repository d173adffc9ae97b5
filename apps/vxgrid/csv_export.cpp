/*
 * Streams a dataset to a CSV file through a saver that puts the file in place only at Commit. The
 * grid decides which columns are written and in what order, the dataset which rows. An exception
 * on the way, a cancel included, leaves before Commit.
 */
#include "apps/vxgrid/csv_export.h"

#include <cstring>
#include <vector>

#include "grid/db_grid_vx.h"
#include "platform/db/db.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/filesaver.h"
#include "platform/rtl/finally.h"

namespace vx::vxgrid {

// A quote inside the value is doubled and the whole is wrapped in quotes: say "hi" becomes "say
// ""hi""". Values without a comma, quote or line break are returned unchanged.
std::string CsvField(const std::string& value) {
    if (value.find_first_of(",\"\r\n") == std::string::npos) return value;
    std::string quoted = "\"";
    for (char c : value) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    return quoted + "\"";
}

namespace {
constexpr std::int64_t ProgressEvery = 2000;
}  // namespace

std::int64_t WriteCsv(TDataSet& data, TCustomDBGridVX* grid, const std::string& path,
                      const std::function<bool(std::int64_t written)>& progress) {
    std::vector<TField*> fields;
    std::string line;
    for (TColumnVX* column : grid->GetVisibleColumns()) {
        TField* field = column->GetField();
        // A column without a field is left out here, so it is missing from the header and from
        // every row alike.
        if (!field) continue;
        if (!line.empty()) line += ',';
        line += CsvField(column->GetTitle()->GetCaption());
        fields.push_back(field);
    }
    TFileSaver saver;
    auto check = [&path](int error) {
        if (error != 0) throw Exception("Cannot write " + path + ": " + std::strerror(error) + ".");
    };
    check(saver.Open(path));
    check(saver.Write(line + "\r\n"));
    std::int64_t rows = 0;
    const TBookmark here = data.GetBookmark();
    data.DisableControls();
    // Runs on every way out, exceptions included: it returns to the record that was current, if
    // that still exists, and only then lets the controls follow the dataset again.
    TFinally back([&] {
        if (!here.empty() && data.BookmarkValid(here)) data.GotoBookmark(here);
        data.EnableControls();
    });
    for (data.First(); !data.GetEOF(); data.Next()) {
        line.clear();
        for (std::size_t i = 0; i < fields.size(); ++i) {
            if (i > 0) line += ',';
            line += CsvField(fields[i]->GetDisplayText());
        }
        line += "\r\n";
        check(saver.Write(line));
        ++rows;
        // Asked after rows 2000, 4000 and so on.
        if (progress && rows % ProgressEvery == 0 && !progress(rows)) Abort();
    }
    check(saver.Commit());
    return rows;
}

}  // namespace vx::vxgrid
