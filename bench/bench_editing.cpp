// Editing in the grid, on the headless desktop:
//
// BM_Keystroke     ratio_keystroke_vs_edit: one typed character in the
//                  grid's in-place editor through to the editor's repaint,
//                  against the same character in a plain TEdit of the
//                  cell's size (medians, the two taking turns; the dataset
//                  is already in edit state, as after the first key).
// BM_LookupDropDown ratio_lookup_dropdown_1m_vs_1k: opening a lookup cell's
//                  drop-down (filling, sizing, placing and painting the
//                  list, its key selected in the middle of the table) over
//                  a 1,000,000-row SQLite lookup table against a 1,000-row
//                  one (medians, taking turns).

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/grid_scene.h"
#include "bench/sqlite_table.h"
#include "tests/support/temp_files.h"
#include "grid/db_grid_vx.h"
#include "grid/inplace_edit_vx.h"
#include "platform/controls/forms.h"
#include "platform/db/db.h"
#include "platform/db/sqlite_connection.h"
#include "platform/db/sqlite_dataset.h"
#include "platform/stdctrls/stdctrls.h"
#include "platform/win/keys.h"
#include "platform/win/window_manager.h"
#include "platform/win/winapi.h"

namespace {

using namespace vx;
using namespace vx::bench;

constexpr int Rounds = 201;

// The grid with its editor reachable.
class TEditGrid : public TDBGridVX {
public:
    using TDBGridVX::TDBGridVX;
    using TDBGridVX::ShowEditor;
};

// One character into a window, then the paint it asks for.
void Type(HWND wnd, char32_t ch) {
    SendMessage(wnd, WM_CHAR, WPARAM(ch), 0);
    UpdateWindow(wnd);
}

void BM_Keystroke(benchmark::State& state) {
    HeadlessDesktop();
    TForm form(nullptr);
    form.SetBounds(0, 0, 700, 400);
    TMemDataSet data(&form);
    data.GetFieldDefs().Add("ID", ftInteger);
    data.GetFieldDefs().Add("Name", ftString, 60);
    data.CreateDataSet();
    for (int i = 1; i <= 100; ++i) {
        data.Append();
        data.FieldByName("ID")->SetAsInteger(i);
        data.FieldByName("Name")->SetAsString("Name " + std::to_string(i));
        data.Post();
    }
    data.First();
    TDataSource source(&form);
    source.SetDataSet(&data);
    auto* grid = new TEditGrid(&form);
    grid->SetParent(&form);
    grid->SetBounds(0, 0, 500, 300);
    grid->SetDataSource(&source);
    form.Show();
    grid->SetFocus();
    grid->SetSelectedIndex(1);
    grid->ShowEditor();
    auto* editor = dynamic_cast<TDBGridInplaceEdit*>(grid->GetInplaceEditor());
    if (!editor) {
        state.SkipWithError("no editor");
        return;
    }
    const TRect cell = grid->CellRect(grid->GetCol(), grid->GetRow());
    auto* edit = new TEdit(&form);
    edit->SetParent(&form);
    edit->SetBorderStyle(bsNone);
    edit->SetBounds(0, 320, cell.Width(), cell.Height());
    HWND editorWnd = editor->GetHandle();
    HWND editWnd = edit->GetHandle();
    // The first key puts the dataset into edit state; a pass over the
    // letters shapes their glyphs in both fonts before the timing.
    for (char32_t ch = 'a'; ch <= 'z'; ++ch) {
        editor->SelectAll();
        Type(editorWnd, ch);
        edit->SelectAll();
        Type(editWnd, ch);
    }
    std::vector<double> gridTimes, editTimes;
    for (auto _ : state) {
        for (int round = 0; round < Rounds; ++round) {
            const char32_t ch = char32_t('a' + round % 26);
            editor->SelectAll();
            auto start = Clock::now();
            Type(editorWnd, ch);
            gridTimes.push_back(SecondsSince(start));
            edit->SelectAll();
            start = Clock::now();
            Type(editWnd, ch);
            editTimes.push_back(SecondsSince(start));
        }
    }
    const double g = Median(gridTimes);
    const double e = Median(editTimes);
    state.counters["grid_us"] = g * 1e6;
    state.counters["edit_us"] = e * 1e6;
    state.counters["ratio_keystroke_vs_edit"] = e > 0 ? g / e : 0;
    data.Cancel();
    grid->SetDataSource(nullptr);
}
BENCHMARK(BM_Keystroke)->Iterations(1)->Unit(benchmark::kMillisecond);

// An order whose lookup field shows an item of an SQLite table of rows
// records, in a grid with the editor open on that cell.
struct TLookupScene {
    test::TTempDatabaseFile File{"vx-bench-editing"};
    TSQLiteConnection Connection;
    TSQLiteTable Items;
    TForm* Form = nullptr;
    TMemDataSet* Orders = nullptr;
    TDataSource* Source = nullptr;
    TEditGrid* Grid = nullptr;
    TDBGridInplaceEdit* Editor = nullptr;
    int Rows;

    explicit TLookupScene(int rows) : Rows(rows) {
        Connection.SetDatabaseName(File.Path());
        Connection.Open();
        Connection.ExecSQL("CREATE TABLE item(code TEXT PRIMARY KEY, name TEXT NOT NULL)");
        Connection.ExecSQL(
            "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < ?1) "
            "INSERT INTO item(code, name) SELECT printf('K%07d', x), 'Item ' || x FROM c",
            {TVariant(rows)});
        Items.SetConnection(&Connection);
        Items.SetTableName("item");
        Items.SetIndexFieldNames("code");
        Items.Open();
        Form = new TForm(nullptr);
        Form->SetBounds(0, 0, 600, 400);
        Orders = new TMemDataSet(Form);
        Orders->GetFieldDefs().Add("Code", ftString, 10);
        Orders->GetFieldDefs()[0]->CreateField(Orders, Orders);
        auto* item = new TStringField(Orders);
        item->SetFieldName("Item");
        item->SetFieldKind(fkLookup);
        item->SetKeyFields("Code");
        item->SetLookupDataSet(&Items);
        item->SetLookupKeyFields("code");
        item->SetLookupResultField("name");
        item->SetDataSet(Orders);
        Orders->CreateDataSet();
        Orders->Append();
        Orders->FieldByName("Code")->SetAsString(ItemKey(rows / 2));
        Orders->Post();
        Source = new TDataSource(Form);
        Source->SetDataSet(Orders);
        Grid = new TEditGrid(Form);
        Grid->SetParent(Form);
        Grid->SetBounds(0, 0, 500, 300);
        Grid->GetColumns()->Add()->SetFieldName("Code");
        Grid->GetColumns()->Add()->SetFieldName("Item");
        Grid->SetDataSource(Source);
        Form->Show();
        Grid->SetFocus();
        Grid->SetSelectedIndex(1);
        Grid->ShowEditor();
        Editor = dynamic_cast<TDBGridInplaceEdit*>(Grid->GetInplaceEditor());
    }
    ~TLookupScene() {
        Grid->SetDataSource(nullptr);
        delete Form;
        Items.Close();
        Connection.Close();
    }

    double Open() {
        const auto start = Clock::now();
        Editor->DropDown();
        UpdateWindow(Editor->GetDataList()->GetHandle());
        const double seconds = SecondsSince(start);
        benchmark::DoNotOptimize(Editor->GetDataList()->GetSelectedItem());
        Editor->CloseUp(false);
        return seconds;
    }
};

void BM_LookupDropDown(benchmark::State& state) {
    HeadlessDesktop();
    TLookupScene small(1000);
    TLookupScene large(1000000);
    if (!small.Editor || !large.Editor || small.Editor->GetEditStyle() != esDataList) {
        state.SkipWithError("no lookup editor");
        return;
    }
    small.Open();
    large.Open();
    std::vector<double> smallTimes, largeTimes;
    for (auto _ : state) {
        for (int round = 0; round < Rounds; ++round) {
            smallTimes.push_back(small.Open());
            largeTimes.push_back(large.Open());
        }
    }
    const double s = Median(smallTimes);
    const double l = Median(largeTimes);
    state.counters["small_ms"] = s * 1000;
    state.counters["large_ms"] = l * 1000;
    state.counters["ratio_lookup_dropdown_1m_vs_1k"] = s > 0 ? l / s : 0;
}
BENCHMARK(BM_LookupDropDown)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
