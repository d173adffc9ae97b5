// Column streams loaded into a grid on a headless form (fixed font engine,
// manual clock), then laid out and painted. The first byte sets the grid up:
//   bits 0-1  FrozenCols (0 to 2, 3 meaning 0; the dataset has four fields)
//   bits 2-3  FooterRowCount (0 to 3)
//   bit 4     UseMultiTitle (captions with "|" make bands)
//   bit 5     AutoFitColWidths
//   bit 6     dghFitRowHeightToText
//   bit 7     the grid starts with customised columns (bands, footers)
// The rest is the stream: binary as SaveToStream writes it when it starts
// with the signature, else the text form of the columns' carrier.
//
// A load either succeeds or raises and leaves the columns as they were;
// a loaded grid lays out and paints without raising; the columns it saves
// load again and save the same stream.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "fuzz/fuzz_headless.h"
#include "grid/db_grid_vx.h"
#include "platform/classes/filer.h"
#include "platform/controls/forms.h"
#include "platform/db/db.h"

namespace {

using namespace vx;
using fuzzing::Headless;
using fuzzing::THeadless;

[[noreturn]] void Fail(const char* what, const std::string& detail = {}) {
    std::fprintf(stderr, "fuzz_columns: %s%s%s\n", what, detail.empty() ? "" : ": ", detail.c_str());
    std::abort();
}

std::string Save(TDBGridColumnsVX* columns) {
    TMemoryStream stream;
    columns->SaveToStream(stream);
    return stream.DataString();
}

// Loads binary into the columns; false when the load was refused (the
// columns must then be as they were).
bool Load(TDBGridColumnsVX* columns, const std::string& binary) {
    const std::string before = Save(columns);
    TMemoryStream stream(binary);
    try {
        columns->LoadFromStream(stream);
    } catch (const Exception& e) {
        if (Save(columns) != before) Fail("a refused load changed the columns", e.Message());
        return false;
    }
    return true;
}

void Paint(TControl* control, const char* when) {
    try {
        control->Invalidate();
        Headless().Sim.ProcessMessages();
    } catch (const Exception& e) {
        Fail(when, e.Message());
    }
}

void Customize(TDBGridVX* grid) {
    TDBGridColumnsVX* columns = grid->GetColumns();
    const char* fields[] = {"ID", "Name", "Amount", "Day"};
    const char* captions[] = {"Number", "Customer|Name", "Customer|Amount", "Day"};
    for (int i = 0; i < 4; ++i) {
        TColumnVX* column = columns->Add();
        column->SetFieldName(fields[i]);
        column->GetTitle()->SetCaption(captions[i]);
    }
    columns->GetColumn(0)->GetFooter()->SetValueType(fvtCount);
    columns->GetColumn(2)->GetFooter()->SetValueType(fvtSum);
    columns->GetColumn(3)->GetFooter()->SetValueType(fvtStaticText);
    columns->GetColumn(1)->SetWidth(90);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    THeadless& headless = Headless();
    const std::uint8_t setup = data[0];
    const std::string rest(reinterpret_cast<const char*>(data) + 1, size - 1);

    std::string binary;
    if (rest.rfind("TPF0", 0) == 0) {
        binary = rest;
    } else {
        try {
            TMemoryStream text(rest), out;
            ObjectTextToBinary(text, out);
            binary = out.DataString();
        } catch (const EReadError&) {
            return 0;
        }
    }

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
            "3,,1e300,\n"
            "4,Jones & Co,,1899-12-30\n");
        source->SetDataSet(dataset);
        grid->SetParent(form.get());
        grid->SetBounds(0, 0, 400, 200);
        grid->SetDataSource(source);
        if (setup & 0x80) Customize(grid);
        grid->SetFrozenCols((setup & 3) % 3);
        grid->SetFooterRowCount((setup >> 2) & 3);
        grid->WriteUseMultiTitle((setup & 0x10) != 0);
        grid->WriteAutoFitColWidths((setup & 0x20) != 0);
        if (setup & 0x40) grid->SetOptionsVx(grid->GetOptionsVx() + dghFitRowHeightToText);
        form->Show();
        headless.Sim.ProcessMessages();
    } catch (const Exception& e) {
        Fail("setting the grid up failed", e.Message());
    }

    TDBGridColumnsVX* columns = grid->GetColumns();
    if (Load(columns, binary)) {
        Paint(grid, "painting the loaded columns failed");
        // What the grid saves is a column file it loads again as it was.
        const std::string saved = Save(columns);
        if (!Load(columns, saved)) Fail("the grid refused its own column file");
        if (Save(columns) != saved) Fail("a column file did not load as it was saved");
        Paint(grid, "painting the reloaded columns failed");
        try {
            dataset->Last();
            grid->SetBounds(0, 0, 150, 90);
            headless.Sim.ProcessMessages();
        } catch (const Exception& e) {
            Fail("scrolling the loaded grid failed", e.Message());
        }
    }
    form.reset();
    headless.Sim.ProcessMessages();
    return 0;
}
