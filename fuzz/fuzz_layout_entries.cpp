// Column layouts restored from arbitrary INI text into a painted grid on a
// headless form (fixed font engine, manual clock). The grid "Grid0" shows a
// dataset of ID, Name, Amount and Day. The first byte sets it up:
//   bits 0-3  the restore members (bit n = member n: order, widths, sort
//             markers, visibility)
//   bit 4     AutoFitColWidths
//   bits 5-6  FooterRowCount (0 to 3)
//   bit 7     the grid makes its own columns (else five customised ones,
//             the last without a field, one of them hidden)
// The rest is the INI file; the section read is "L". After a NUL byte, the
// rest are FieldNames separated by 0x01 bytes: up to six more customised
// columns, which may carry names the file cannot hold as keys.
//
// A restore of a readable file never raises, ends its update batch, keeps
// the auto-fit switch and the column objects, changes only the members it
// was given, leaves every marker inside TSortMarkerVX and every width
// inside what a cell can hold, and the grid paints afterwards. The layout
// the grid then saves holds one entry per column whose name the file can
// hold, and, unless two columns share an entry, restores to itself.

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "fuzz/fuzz_headless.h"
#include "grid/db_grid_vx.h"
#include "platform/controls/forms.h"
#include "platform/db/db.h"
#include "platform/inifiles/inifiles.h"
#include "platform/rtl/sysutils.h"

namespace {

using namespace vx;
using fuzzing::Headless;

[[noreturn]] void Fail(const char* what, const std::string& detail = {}) {
    std::fprintf(stderr, "fuzz_layout_entries: %s%s%s\n", what, detail.empty() ? "" : ": ", detail.c_str());
    std::abort();
}

// A folder of its own for the INI files, made once.
const std::string& Folder() {
    static const std::string folder = [] {
        char pattern[] = "/tmp/vx_fuzz_layouts_XXXXXX";
        const char* made = ::mkdtemp(pattern);
        if (!made) Fail("no temporary folder");
        return std::string(made);
    }();
    return folder;
}

void WriteFile(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out) Fail("writing the input file failed");
}

struct TColumnState {
    TColumnVX* Column;
    int Width;
    TSortMarkerVX Marker;
    bool Visible;
    bool operator==(const TColumnState&) const = default;
};

std::vector<TColumnState> State(TDBGridVX* grid) {
    std::vector<TColumnState> state;
    for (TCollectionItem* item : *grid->GetColumns()) {
        auto* column = static_cast<TColumnVX*>(item);
        state.push_back({column, column->GetWidth(), column->GetTitle()->GetSortMarker(), column->GetVisible()});
    }
    return state;
}

std::string EntryName(const TColumnVX* column) { return "Grid0." + column->GetFieldName(); }

// Whether two columns whose entry names the file holds share one entry.
bool SharedEntries(TDBGridVX* grid) {
    std::vector<std::string> names;
    for (TCollectionItem* item : *grid->GetColumns()) {
        const std::string name = EntryName(static_cast<TColumnVX*>(item));
        if (!TCustomIniFile::CanHoldName(name)) continue;
        for (const std::string& other : names)
            if (AnsiSameText(other, name)) return true;
        names.push_back(name);
    }
    return false;
}

void Customize(TDBGridVX* grid, const std::string& extraNames) {
    const char* fields[] = {"ID", "Name", "Amount", "Day", "Extra"};
    for (const char* field : fields) grid->GetColumns()->Add()->SetFieldName(field);
    std::size_t start = 0;
    for (int extra = 0; extra < 6 && start <= extraNames.size() && !extraNames.empty(); ++extra) {
        const std::size_t end = std::min(extraNames.find('\x01', start), extraNames.size());
        grid->GetColumns()->Add()->SetFieldName(extraNames.substr(start, end - start));
        start = end + 1;
    }
    grid->GetColumns()->GetColumn(1)->SetWidth(90);
    grid->GetColumns()->GetColumn(2)->GetTitle()->SetSortMarker(smDownVx);
    grid->GetColumns()->GetColumn(3)->SetVisible(false);
}

void Paint(TDBGridVX* grid, const char* when) {
    try {
        grid->Invalidate();
        Headless().Sim.ProcessMessages();
    } catch (const Exception& e) {
        Fail(when, e.Message());
    }
}

void Restore(TDBGridVX* grid, const std::string& path, TColumnVxRestoreParams params, const char* when) {
    try {
        grid->RestoreColumnsLayoutIni(path, "L", params);
    } catch (const Exception& e) {
        Fail(when, e.Message());
    }
    if (grid->GetUpdateLock() != 0 || grid->GetLayoutLock() != 0) Fail("a restore left the grid locked");
}

// Compares what a restore with params may not change, and checks the rest
// is inside its range.
void CheckRestored(const std::vector<TColumnState>& before, const std::vector<TColumnState>& after,
                   TColumnVxRestoreParams params, bool autoFit) {
    if (after.size() != before.size()) Fail("a restore changed the column count");
    for (const TColumnState& a : after) {
        const auto was = std::find_if(before.begin(), before.end(),
                                      [&](const TColumnState& b) { return b.Column == a.Column; });
        if (was == before.end()) Fail("a restore replaced a column");
        if (static_cast<int>(a.Marker) > smUpVx) Fail("a sort marker outside TSortMarkerVX");
        if (a.Width < 0 || a.Width > MaxGridCellExtent) Fail("a width outside a cell's extent");
        if (!params.Contains(crpSortMarkerVx) && a.Marker != was->Marker) Fail("a marker changed unasked");
        if (!params.Contains(crpColVisibleVx) && a.Visible != was->Visible) Fail("a visibility changed unasked");
        if (!params.Contains(crpColWidthsVx) && !autoFit && a.Width != was->Width) Fail("a width changed unasked");
    }
    if (!params.Contains(crpColIndexVx))
        for (std::size_t i = 0; i < after.size(); ++i)
            if (after[i].Column != before[i].Column) Fail("the order changed unasked");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    auto& headless = Headless();
    const std::uint8_t setup = data[0];
    const TColumnVxRestoreParams params(setup & 0x0F);
    const bool autoFit = (setup & 0x10) != 0;
    const std::string path = Folder() + "/layout.ini";
    const std::string savedPath = Folder() + "/saved.ini";
    const std::string rest(reinterpret_cast<const char*>(data) + 1, size - 1);
    const std::size_t nul = rest.find('\0');
    WriteFile(path, rest.substr(0, nul));
    const std::string extraNames = nul == std::string::npos ? std::string() : rest.substr(nul + 1);
    std::remove(savedPath.c_str());

    auto form = std::make_unique<TForm>(nullptr);
    form->SetBounds(10, 10, 640, 480);
    auto* dataset = new TMemDataSet(form.get());
    auto* source = new TDataSource(form.get());
    auto* grid = new TDBGridVX(form.get());
    try {
        dataset->GetFieldDefs().Add("ID", ftInteger);
        dataset->GetFieldDefs().Add("Name", ftString, 12);
        dataset->GetFieldDefs().Add("Amount", ftFloat);
        dataset->GetFieldDefs().Add("Day", ftDate);
        dataset->LoadFromCSVText(
            "ID,Name,Amount,Day\n"
            "1,Smith,10.5,2024-01-10\n"
            "2,O'Brien,-2,2024-02-29\n"
            "3,,0.125,\n");
        source->SetDataSet(dataset);
        grid->SetName("Grid0");
        grid->SetParent(form.get());
        grid->SetBounds(0, 0, 400, 200);
        grid->SetDataSource(source);
        if (!(setup & 0x80)) Customize(grid, extraNames);
        grid->SetFooterRowCount((setup >> 5) & 3);
        grid->WriteAutoFitColWidths(autoFit);
        form->Show();
        headless.Sim.ProcessMessages();
    } catch (const Exception& e) {
        Fail("setting the grid up failed", e.Message());
    }

    const auto before = State(grid);
    Restore(grid, path, params, "restoring the layout raised");
    if (grid->ReadAutoFitColWidths() != autoFit) Fail("a restore changed the auto-fit switch");
    CheckRestored(before, State(grid), params, autoFit);
    Paint(grid, "painting the restored grid failed");

    // The grid's own layout restores to what it is.
    const auto restored = State(grid);
    try {
        grid->SaveColumnsLayoutIni(savedPath, "L", true);
    } catch (const Exception& e) {
        Fail("saving the layout failed", e.Message());
    }
    {
        TIniFile saved(savedPath);
        TStringList names;
        saved.ReadSection("L", names);
        int holdable = 0;
        for (const TColumnState& c : restored) {
            const std::string name = EntryName(c.Column);
            if (!TCustomIniFile::CanHoldName(name)) continue;
            ++holdable;
            if (names.IndexOf(name) < 0) Fail("a column's entry is missing from the saved layout", name);
        }
        if (!SharedEntries(grid) && names.GetCount() != holdable)
            Fail("the saved layout holds entries of no column");
    }
    Restore(grid, savedPath, TColumnVxRestoreParams(0x0F), "restoring the saved layout raised");
    if (SharedEntries(grid)) {
        Paint(grid, "painting the grid after the second restore failed");
        form.reset();
        headless.Sim.ProcessMessages();
        return 0;
    }
    auto again = State(grid);
    if (autoFit)
        for (std::size_t i = 0; i < again.size() && i < restored.size(); ++i) again[i].Width = restored[i].Width;
    if (again != restored) Fail("a saved layout did not restore to itself");
    Paint(grid, "painting the grid after the second restore failed");

    form.reset();
    headless.Sim.ProcessMessages();
    return 0;
}
