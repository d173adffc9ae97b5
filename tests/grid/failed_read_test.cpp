// A form read that fails after it replaced a grid's columns leaves a grid
// that is laid out for the columns it holds, and that shows and paints.

#include "tests/grid/grid_fixture.h"

#include <algorithm>

#include "platform/classes/filer.h"

namespace vx::testing_grid {
namespace {

class FailedRead : public GridFixture {
protected:
    // Builds the form that the reads are aimed at. Its name and the grid's are the ones GridForm
    // writes, Form1 and Grid1.
    void SetUp() override {
        GridFixture::SetUp();
        AddRecords(3);
        Target = std::make_unique<TForm>(nullptr);
        Target->SetName("Form1");
        Target->SetBounds(20, 20, 500, 300);
        auto* source = new TDataSource(Target.get());
        source->SetName("Customers");
        source->SetDataSet(Data);
        Read = new TDBGridVX(Target.get());
        Read->SetName("Grid1");
        Read->SetParent(Target.get());
        Read->SetBounds(0, 0, 480, 200);
        Read->SetDataSource(source);
        // Captions such as Customer|ID give the grid title leaves that point at columns, further
        // pointers that must not outlast the columns a read replaces.
        Read->WriteUseMultiTitle(true);
        for (const char* name : {"ID", "Name", "Amount"}) {
            TColumnVX* column = Read->GetColumns()->Add();
            column->SetFieldName(name);
            column->GetTitle()->SetCaption(std::string("Customer|") + name);
        }
        Read->SetFrozenCols(1);
    }

    void TearDown() override {
        // The form owns the grid and the source, which refers to Data, so it goes before the base
        // fixture takes its dataset down.
        Target.reset();
        GridFixture::TearDown();
    }

    // Every column the grid's last layout pass kept is one of its columns,
    // and the base grid has a column for each.
    void ExpectConsistent(const std::string& what) const {
        TDBGridColumnsVX* columns = Read->GetColumns();
        const std::vector<TCollectionItem*> items(columns->begin(), columns->end());
        // Columns are compared by address only, so a stale one is reported and not read.
        for (TColumnVX* column : Read->GetVisibleColumns())
            EXPECT_NE(std::find(items.begin(), items.end(), column), items.end()) << what;
        int visible = 0;
        for (TCollectionItem* item : items) visible += static_cast<TColumnVX*>(item)->GetVisible() ? 1 : 0;
        EXPECT_EQ(Read->GetVisibleColumns().GetCount(), visible) << what;
        // The grid's own first column makes the one extra.
        EXPECT_EQ(Read->GetColCount(), columns->GetCount() + 1) << what;
        for (const THeadTreeLeaf& leaf : Read->GetLeafColumns()) {
            if (leaf.Column) {
                EXPECT_NE(std::find(items.begin(), items.end(), leaf.Column), items.end()) << what;
            }
        }
        // A read that breaks off must still end the loading state.
        EXPECT_FALSE(Read->GetComponentState().Contains(csLoading)) << what;
    }

    std::unique_ptr<TForm> Target;
    TDBGridVX* Read = nullptr;
};

// gridBody goes inside Grid1 and after follows its end, at the level of the form; both bring their
// own indentation and line ends.
std::string GridForm(const std::string& gridBody, const std::string& after = "") {
    return "object Form1: TForm\n"
           "  object Grid1: TDBGridVX\n" +
           gridBody + "  end\n" + after + "end\n";
}

// Two columns in another order than the three of SetUp, so a remnant of the old layout shows in
// the counts.
const char* const TwoColumns =
    "    Columns = <\n"
    "      item\n"
    "        FieldName = 'Name'\n"
    "        Title.Caption = 'Who|Name'\n"
    "      end\n"
    "      item\n"
    "        FieldName = 'ID'\n"
    "      end>\n";

TEST_F(FailedRead, AGridWhoseColumnsWereReadShowsAndPaintsAfterTheReadFails) {
    struct Case {
        const char* what;
        std::string text;
    };
    const Case cases[] = {
        {"an unresolved data source after the columns",
         GridForm(std::string(TwoColumns) + "    DataSource = Missing\n")},
        {"a column property that does not exist",
         GridForm("    Columns = <\n"
                  "      item\n"
                  "        FieldName = 'Name'\n"
                  "      end\n"
                  "      item\n"
                  "        Bogus = 1\n"
                  "      end>\n")},
        {"a column value of the wrong kind",
         GridForm("    Columns = <\n"
                  "      item\n"
                  "        FieldName = 'ID'\n"
                  "        Width = 'wide'\n"
                  "      end>\n")},
        {"a bad grid value after the columns", GridForm(std::string(TwoColumns) + "    FrozenCols = Many\n")},
        {"an unknown class after the grid",
         GridForm(TwoColumns, "  object Other: TNoSuchComponentClass\n  end\n")},
        {"a new grid that fails", GridForm(TwoColumns, "  object Grid2: TDBGridVX\n" + std::string(TwoColumns) +
                                                           "    DataSource = Missing\n  end\n")},
    };
    // The form is not rebuilt between the cases: each read starts from what the failed one before
    // it left.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_THROW(ReadComponentText(c.text, Target.get()), EReadError);
        ExpectConsistent(c.what);
        // Only the last case names Grid2. The read that created it failed, so it may not stay on
        // the form.
        EXPECT_EQ(Target->FindComponent("Grid2"), nullptr);
        Target->Show();
        Sim.ProcessMessages();
        Read->Invalidate();
        Sim.ProcessMessages();
        // The first column's title shows text.
        auto shot = Sim.Screenshot(Read->GetHandle());
        // Grid column 1 is the first data column and row 0 the title.
        const TRect title = Read->CellRect(1, 0);
        // One pixel in the text colour is enough, and ends both loops.
        bool text = false;
        for (int y = title.Top; y < title.Bottom && !text; ++y)
            for (int x = title.Left; x < title.Right && !text; ++x)
                text = ColorToRGB(shot->PixelColor(x, y)) == ColorToRGB(clWindowText);
        EXPECT_TRUE(text);
        // Hidden again, so that the next read also meets a form that is not showing.
        Target->Hide();
        Sim.ProcessMessages();
    }
}

}  // namespace
}  // namespace vx::testing_grid
