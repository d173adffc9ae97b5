// Property values no grid can mean (INT_MAX lines, a font taller than any
// screen) are refused with an error naming the property, whether set in code,
// read from a form or from a column file, and the grid still paints. Sizes
// that stay allowed but add up past 32 bits (many wide columns, tall footer
// rows, a band over many wide columns) lay out without overflow: the test
// build stops at any signed overflow.

#include "tests/grid/grid_fixture.h"

#include <climits>

#include "platform/classes/filer.h"
#include "platform/classes/streams.h"
#include "platform/rtl/sysutils.h"

namespace vx::testing_grid {
namespace {

// Chooses the branch of the test's switch. The enumerators also index the text array in
// operator<<, so both must keep the same order.
enum TWhere { wSetter, wForm, wColumnFile };

struct HostileCase {
    const char* property;  // as a form writes it; a column's under "Column."
    int value;
    TWhere where;
};

// GoogleTest prints the parameter with this operator, so a failing case reads for example
// "RowLines = 1073741824 (form)".
std::ostream& operator<<(std::ostream& os, const HostileCase& c) {
    const char* where[] = {"setter", "form", "column file"};
    return os << c.property << " = " << c.value << " (" << where[c.where] << ")";
}

// Column names go to column 0, so the grid must already have a column. FAIL() contains a plain
// return, which is why this helper is void. It ends the helper only, and the calling test goes on.
void SetByName(TDBGridVX& grid, const std::string& property, int value) {
    if (property == "FrozenCols") grid.SetFrozenCols(value);
    else if (property == "FooterRowCount") grid.SetFooterRowCount(value);
    else if (property == "TitleLines") grid.WriteTitleLines(value);
    else if (property == "TitleHeight") grid.WriteTitleHeight(value);
    else if (property == "RowLines") grid.SetRowLines(value);
    else if (property == "RowHeight") grid.SetRowHeight(value);
    else if (property == "MinAutoFitWidth") grid.WriteMinAutoFitWidth(value);
    else if (property == "Font.Height") grid.GetFont()->SetHeight(value);
    else if (property == "Font.Size") grid.GetFont()->SetSize(value);
    else if (property == "TitleFont.Height") grid.GetTitleFont()->SetHeight(value);
    else if (property == "Column.Width") grid.GetColumns()->GetColumn(0)->SetWidth(value);
    else if (property == "Column.MinWidth") grid.GetColumns()->GetColumn(0)->SetMinWidth(value);
    else if (property == "Column.MaxWidth") grid.GetColumns()->GetColumn(0)->SetMaxWidth(value);
    else if (property == "Column.Title.Font.Height") grid.GetColumns()->GetColumn(0)->GetTitle()->GetFont()->SetHeight(value);
    else FAIL() << "no setter for " << property;
}

class HostileValues : public GridFixture, public testing::WithParamInterface<HostileCase> {
protected:
    // The three columns are set explicitly because the column file case edits the ID item and
    // counts three columns afterwards. The message loop runs once while every value is still good.
    void SetUp() override {
        GridFixture::SetUp();
        AddRecords(3);
        Grid->SetDataSource(Source);
        for (const char* name : {"ID", "Name", "Amount"}) AddColumn(name);
        Sim.ProcessMessages();
    }

    // Builds the form's text around at most one hostile line for the grid and one for the ID
    // column. An empty argument leaves its line out, so the rest of the form stays well formed.
    std::string FormText(const std::string& gridLine, const std::string& columnLine) const {
        return "object Form1: TForm\n  object Grid1: TDBGridVX\n    Width = 300\n    Height = 200\n" +
               (gridLine.empty() ? "" : "    " + gridLine + "\n") +
               "    Columns = <\n      item\n        FieldName = 'ID'\n" +
               (columnLine.empty() ? "" : "        " + columnLine + "\n") +
               "      end\n      item\n        FieldName = 'Name'\n      end>\n  end\nend\n";
    }
};

TEST_P(HostileValues, AreRefusedWithAnErrorNamingThePropertyAndTheGridStillPaints) {
    const HostileCase& c = GetParam();
    const std::string property = c.property;
    // rfind with position 0 can match only at the start, which makes it a prefix test. "Column."
    // is seven characters long, so "Column.Title.Font.Height" is written inside the column's item
    // as "Title.Font.Height".
    const bool column = property.rfind("Column.", 0) == 0;
    const std::string name = column ? property.substr(7) : property;
    const std::string line = name + " = " + std::to_string(c.value);
    // The grid repainted at the end: the fixture's, unless the form case finds one that the reader
    // created.
    TDBGridVX* painted = Grid;
    // Declared outside the switch because painted may point into this form, which has to live
    // until the last checks.
    std::unique_ptr<TForm> form;
    // Stays empty when nothing is thrown. The searches for the name and for "out of range" then
    // fail, so a value that is silently accepted does not pass.
    std::string message;
    switch (c.where) {
        case wSetter:
            try {
                SetByName(*Grid, property, c.value);
            } catch (const Exception& e) {
                message = e.Message();
            }
            // The message names the property where the setter knows it; a
            // font's writer names the font's attribute.
            EXPECT_NE(LowerCase(message).find(LowerCase(name.substr(name.rfind('.') + 1))), std::string::npos)
                << message;
            break;
        case wForm: {
            form = std::make_unique<TForm>(nullptr);
            form->SetName("Form1");
            form->SetBounds(10, 10, 400, 300);
            try {
                // The hostile line goes into one of the two places and the other stays empty, so
                // the error can come from that value only.
                ReadComponentText(FormText(column ? "" : line, column ? line : ""), form.get());
            } catch (const EReadError& e) {
                message = e.Message();
            }
            EXPECT_NE(message.find(name), std::string::npos) << message;
            // The refused value interrupts the reading, so the grid is looked up by name, and the
            // fixture's grid stays the painted one when none is found.
            if (auto* grid = static_cast<TDBGridVX*>(form->FindComponent("Grid1"))) {
                grid->SetDataSource(Source);
                painted = grid;
            }
            form->Show();
            break;
        }
        case wColumnFile: {
            // A good column file with one value made hostile.
            TMemoryStream saved, text, binary;
            Grid->GetColumns()->SaveToStream(saved);
            // Back to the start, because the conversion reads from the stream's current position.
            saved.SetPosition(0);
            ObjectBinaryToText(saved, text);
            std::string body = text.DataString();
            // The ID column was added first, so this finds the first item of the saved text.
            const std::size_t at = body.find("FieldName = 'ID'");
            ASSERT_NE(at, std::string::npos) << body;
            // Inserting right before FieldName puts the value into the same item. The line takes
            // over FieldName's indentation, and FieldName starts a new line without any, which the
            // text format does not mind.
            body.insert(at, line + "\n");
            TMemoryStream hostile(body);
            ObjectTextToBinary(hostile, binary);
            binary.SetPosition(0);
            try {
                Grid->GetColumns()->LoadFromStream(binary);
            } catch (const EReadError& e) {
                message = e.Message();
            }
            EXPECT_NE(message.find(name), std::string::npos) << message;
            // The refused load must leave the grid with three columns.
            EXPECT_EQ(Grid->GetColumns()->GetCount(), 3);
            break;
        }
    }
    EXPECT_NE(message.find("out of range"), std::string::npos) << message;
    painted->Invalidate();
    Sim.ProcessMessages();
    // A handle is demanded only of the fixture's grid; the form case passes without one.
    EXPECT_TRUE(painted->HandleAllocated() || c.where == wForm);
    EXPECT_GT(Grid->GetRowHeights(0), 0);
}

// The values are both ends of int and 1 << 30, which fits an int but overflows as soon as it is
// doubled.
INSTANTIATE_TEST_SUITE_P(
    Cases, HostileValues,
    testing::Values(HostileCase{"FrozenCols", INT_MAX, wSetter}, HostileCase{"FrozenCols", 1 << 30, wForm},
                    HostileCase{"FooterRowCount", INT_MAX, wSetter}, HostileCase{"FooterRowCount", 1 << 30, wForm},
                    HostileCase{"TitleLines", INT_MAX, wSetter}, HostileCase{"TitleLines", INT_MIN, wForm},
                    HostileCase{"TitleHeight", INT_MIN, wSetter}, HostileCase{"TitleHeight", INT_MAX, wForm},
                    HostileCase{"RowLines", INT_MAX, wSetter}, HostileCase{"RowLines", 1 << 30, wForm},
                    HostileCase{"RowHeight", INT_MAX, wForm},
                    HostileCase{"MinAutoFitWidth", INT_MAX, wSetter}, HostileCase{"MinAutoFitWidth", INT_MIN, wForm},
                    HostileCase{"Font.Height", INT_MIN, wSetter}, HostileCase{"Font.Height", INT_MIN, wForm},
                    HostileCase{"Font.Size", INT_MAX, wForm}, HostileCase{"TitleFont.Height", 1 << 30, wForm},
                    HostileCase{"Column.Width", INT_MAX, wSetter}, HostileCase{"Column.Width", INT_MIN, wForm},
                    HostileCase{"Column.Width", INT_MAX, wColumnFile},
                    HostileCase{"Column.MinWidth", INT_MAX, wColumnFile},
                    HostileCase{"Column.MaxWidth", INT_MIN, wSetter},
                    HostileCase{"Column.Title.Font.Height", INT_MAX, wColumnFile}));

// Supplies records and a data source but no columns. Each test adds its own and stays within the
// limits for every single value, so that only sums and products grow large.
class WideSums : public GridFixture {
protected:
    void SetUp() override {
        GridFixture::SetUp();
        AddRecords(3);
        Grid->SetDataSource(Source);
    }
    // Invalidate only marks the window; the painting itself happens in ProcessMessages, so an
    // overflow while drawing shows up here.
    void Paint() {
        Grid->Invalidate();
        Sim.ProcessMessages();
    }
};

TEST_F(WideSums, AutoFitBesideManyFixedColumnsWiderThan32Bits) {
    // The columns and the auto-fit switch are set within one layout bracket.
    Grid->BeginLayout();
    for (int i = 0; i < 200; ++i) {
        TColumnVX* column = AddColumn("Name");
        // Auto-fit is switched off for these 200 columns, so they keep their full width. The ID
        // column added after them, at index 200, is the only one that can give way.
        column->SetAutoFitColWidth(false);
        column->SetWidth(MaxGridCellExtent);
    }
    AddColumn("ID");
    Grid->WriteAutoFitColWidths(true);
    Grid->EndLayout();
    Paint();
    // Nothing is left for the one free column.
    EXPECT_EQ(Column(200)->GetWidth(), 0);
}

TEST_F(WideSums, TallFooterRowsAddUpPast32Bits) {
    AddColumn("ID");
    // Both values are exactly at their limits and so must be accepted as they are, which the
    // checks below read back. Only the height of all footer rows together gets large.
    Grid->SetRowHeight(MaxGridCellExtent);
    Grid->SetFooterRowCount(MaxGridTextLines);
    Paint();
    EXPECT_EQ(Grid->GetFooterRowCount(), MaxGridTextLines);
    EXPECT_EQ(Grid->GetDefaultRowHeight(), MaxGridCellExtent);
}

TEST_F(WideSums, ATitleBandOverManyWideColumns) {
    Grid->BeginLayout();
    for (int i = 0; i < 200; ++i) {
        TColumnVX* column = AddColumn("Name");
        // The text before the bar names the band. "Band|C0" to "Band|C199" therefore share one
        // band, whose width is the sum of 200 columns.
        column->GetTitle()->SetCaption("Band|C" + std::to_string(i));
        column->SetWidth(MaxGridCellExtent);
    }
    Grid->WriteUseMultiTitle(true);
    Grid->EndLayout();
    Paint();
    EXPECT_GT(Grid->GetRowHeights(0), 0);
}

TEST_F(WideSums, AFieldDisplayedWiderThanAnyCell) {
    // The column gets no width of its own, so its width follows from the field's display width.
    // That is counted in characters and must be capped at the largest cell before it is used as
    // pixels.
    Data->FieldByName("Name")->SetDisplayWidth(1 << 30);
    AddColumn("Name");
    Paint();
    EXPECT_EQ(Column(0)->GetWidth(), MaxGridCellExtent);
}

TEST_F(WideSums, ManyLinesOfTheTallestFont) {
    AddColumn("ID");
    // Windows reads a positive font height as the cell height and a negative one as the character
    // height, so the two fonts try the limit with both signs.
    Grid->GetFont()->SetHeight(MaxFontHeight);
    Grid->GetTitleFont()->SetHeight(-MaxFontHeight);
    Grid->WriteTitleLines(MaxGridTextLines);
    Grid->SetRowLines(MaxGridTextLines);
    Paint();
    // A data row is exactly its lines times the font height, so this product must fit an int. For
    // the title row only a lower bound is checked.
    EXPECT_EQ(Grid->GetDefaultRowHeight(), MaxFontHeight * MaxGridTextLines);
    EXPECT_GT(Grid->GetRowHeights(0), MaxFontHeight);
}

}  // namespace
}  // namespace vx::testing_grid
