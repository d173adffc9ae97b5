// Forms holding a grid, a sum list, a data source and a dataset, read from
// arbitrary text (or binary when the input starts with the signature) into
// a headless form (fixed font engine, manual clock) that already owns, as
// an inherited form would, the dataset "Customers" with four fields and
// four records, the data source "Source0" on it and the grid "Grid0".
// Whatever the read gives, a form or EReadError, the form is shown,
// painted, its dataset scrolled and edited, painted again and freed. A
// form that was read writes a text that reads back into the same text.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "grid/db_grid_vx.h"
#include "platform/classes/filer.h"
#include "platform/controls/forms.h"
#include "platform/db/db.h"
#include "platform/graphics/font_engine.h"
#include "platform/rtl/clock.h"
#include "platform/win/simulator.h"
#include "platform/win/window_manager.h"
#include "sumlist/db_sum_list.h"

namespace vx::fuzzing {

// The root the streams are read into.
class TFuzzForm : public TForm {
public:
    explicit TFuzzForm(TComponent* owner = nullptr) : TForm(owner) {
        SetName("Form1");
        auto* customers = new TMemDataSet(this);
        customers->SetName("Customers");
        customers->GetFieldDefs().Add("ID", ftInteger);
        customers->GetFieldDefs().Add("Name", ftString, 12);
        customers->GetFieldDefs().Add("Amount", ftFloat);
        customers->GetFieldDefs().Add("Day", ftDate);
        customers->LoadFromCSVText(
            "ID,Name,Amount,Day\n"
            "1,Smith,10.5,2024-01-10\n"
            "2,O'Brien,-2,2024-02-29\n"
            "3,,0.125,\n"
            "4,Jones & Co,,1899-12-30\n");
        auto* source = new TDataSource(this);
        source->SetName("Source0");
        source->SetDataSet(customers);
        auto* grid = new TDBGridVX(this);
        grid->SetName("Grid0");
        grid->SetParent(this);
        grid->SetBounds(0, 160, 300, 80);
        grid->SetDataSource(source);
    }
    void GridTitleBtnClick(TObject*, int, TColumnVX*) {}
    void SumsChanged(TObject*) {}
};

}  // namespace vx::fuzzing

namespace vx {
VX_PUBLISHED(fuzzing::TFuzzForm, TForm) {
    Method("GridTitleBtnClick", &fuzzing::TFuzzForm::GridTitleBtnClick);
    Method("SumsChanged", &fuzzing::TFuzzForm::SumsChanged);
}
}  // namespace vx

namespace {

using namespace vx;
using fuzzing::TFuzzForm;

[[noreturn]] void Fail(const char* what, const std::string& detail = {}) {
    std::fprintf(stderr, "fuzz_grid_form: %s%s%s\n", what, detail.empty() ? "" : ": ", detail.c_str());
    std::abort();
}

struct THeadless {
    THeadless()
        : ClockScope(Clock), Windows(std::make_unique<THeadlessBackend>(1280, 800)),
          Sim(&Clock, &Windows.Manager()) {
        SetFontEngine(std::make_shared<FixedFontEngine>());
        // The classes a form may hold, linked in and registered.
        delete new TDBGridVX(nullptr);
        delete new TDBSumList(nullptr);
        delete new TDataSource(nullptr);
    }
    TManualClock Clock;
    TClockScope ClockScope;
    TWindowSystemScope Windows;
    TSimulator Sim;
};

THeadless& Headless() {
    static THeadless* headless = new THeadless();
    return *headless;
}

// Reads input into form; false when the reader refused it.
bool Read(const std::string& input, TFuzzForm* form) {
    try {
        if (input.rfind("TPF0", 0) == 0) {
            TMemoryStream stream(input);
            stream.ReadComponent(form);
        } else {
            ReadComponentText(input, form);
        }
    } catch (const EReadError&) {
        return false;
    }
    return true;
}

void Process(const char* when) {
    try {
        Headless().Sim.ProcessMessages();
    } catch (const Exception& e) {
        Fail(when, e.Message());
    }
}

// Shows and paints the form, moves through its dataset, edits a record.
void Exercise(TFuzzForm* form) {
    try {
        form->Show();
    } catch (const Exception& e) {
        Fail("showing the form failed", e.Message());
    }
    Process("painting the form failed");
    auto* customers = dynamic_cast<TMemDataSet*>(form->FindComponent("Customers"));
    if (!customers) return;
    try {
        customers->Last();
        customers->Prior();
        customers->Edit();
        customers->FieldByName("Amount")->SetAsFloat(7.25);
        customers->Post();
        customers->First();
    } catch (const EDatabaseError&) {
        // A stream may close the dataset, filter it or make it read-only.
        if (customers->GetState() == dsEdit || customers->GetState() == dsInsert) customers->Cancel();
    }
    form->Invalidate();
    Process("painting the form after editing failed");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    THeadless& headless = Headless();
    const std::string input(reinterpret_cast<const char*>(data), size);

    auto form = std::make_unique<TFuzzForm>();
    const bool read = Read(input, form.get());
    Exercise(form.get());
    if (read) {
        std::string text;
        try {
            text = ComponentToText(form.get());
        } catch (const Exception& e) {
            Fail("writing a form that was read failed", e.Message());
        }
        auto copy = std::make_unique<TFuzzForm>();
        try {
            ReadComponentText(text, copy.get());
        } catch (const EReadError& e) {
            Fail("a form's own text did not read back", e.Message() + "\n" + text);
        }
        if (ComponentToText(copy.get()) != text) Fail("a form's own text read back differently", text);
        Exercise(copy.get());
        copy.reset();
    }
    form.reset();
    try {
        headless.Sim.ProcessMessages();
    } catch (const Exception& e) {
        Fail("freeing the form failed", e.Message());
    }
    return 0;
}
