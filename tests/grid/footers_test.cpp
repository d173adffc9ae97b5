// Footer rows: their texts, their looks and defaults, the sum items the
// columns make, and the repaints that keep them live.

#include <optional>

#include "platform/rtl/formatting.h"
#include "platform/rtl/finally.h"
#include "platform/win/winapi.h"
#include "tests/support/datasets.h"
#include "tests/support/db_grid.h"
#include "tests/support/temp_files.h"

namespace vx::testing_grid {
namespace {

// A grid with footers over the fixture's records.
class Footers : public GridFixture {
protected:
    void SetUp() override {
        GridFixture::SetUp();
        Grid->SetFooterRowCount(1);
    }
    // Collects the texts the footer cells of one data column are painted
    // with, per footer row, during the next paints.
    void WatchColumn(int dataCol) {
        // The grid asks this event for the look and text of the footer cells it paints; the
        // handler only records the text and changes nothing. Its col counts data columns from 0,
        // unlike CellRect, where the first data column is 1. A second call replaces the handler,
        // so one column is watched at a time.
        Grid->OnGetFooterParams = [this, dataCol](TObject*, int col, int row, TColumnVX*, TFont*, TColor&,
                                                  TAlignment&, TGridDrawState, std::string& text) {
            if (col == dataCol) Painted.emplace_back(row, text);
        };
    }
    void Repaint() {
        // Emptied before the paint, so that Painted afterwards holds the texts of this one alone.
        Painted.clear();
        Grid->Invalidate();
        Sim.ProcessMessages();
    }
    // Whether some point of footer row i (from 0) waits to be repainted.
    bool FooterPending(int i = 0) const {
        // Footer rows are the last rows of the grid and i counts upwards from the bottom: 0 is the
        // last row, 1 the one above it.
        const TRect r = Grid->BoxRect(0, Grid->GetRowCount() - 1 - i, Grid->GetColCount() - 1,
                                      Grid->GetRowCount() - 1 - i);
        // Looks at the window's update region without painting, so it has to be asked before
        // ProcessMessages, which carries out the paint and empties the region.
        return GetUpdateRgn(Grid->GetHandle()).Contains({r.Left + 3, r.Top + 1});
    }
    // Asks the grid directly and needs no paint; Painted, by contrast, shows what a paint really
    // used.
    std::string Text(TColumnVX* column) { return Grid->GetFooterValue(0, column); }

    std::vector<std::pair<int, std::string>> Painted;
};

// --- texts by value type and field type

struct TTextCase {
    const char* Name;
    TFieldType Type;
    std::vector<TVariant> Values;
    TFooterValueType ValueType = fvtSum;
    const char* DisplayFormat = "";
    const char* EditFormat = "";
    // Left empty, the field keeps its own setting, which is not the same as false: the ftCurrency
    // case gives none and still shows a dollar sign.
    std::optional<bool> Currency;
    // Written to the global FormatSettings while the case runs.
    int CurrencyDecimals = 2;
    const char* Want = "";
};

class FooterTexts : public Footers, public testing::WithParamInterface<TTextCase> {};

TEST_P(FooterTexts, FollowTheFieldsFormats) {
    const TTextCase& c = GetParam();
    auto data = std::make_unique<TMemDataSet>(nullptr);
    // Only the string field is given a size; the other types go in with 0.
    data->GetFieldDefs().Add("V", c.Type, c.Type == ftString ? 10 : 0);
    data->CreateDataSet();
    TField* field = data->FieldByName("V");
    // Formats exist on numeric fields only, so the cast leaves the string cases out.
    if (auto* numeric = dynamic_cast<TNumericField*>(field)) {
        numeric->SetDisplayFormat(c.DisplayFormat);
        numeric->SetEditFormat(c.EditFormat);
    }
    if (auto* floating = dynamic_cast<TFloatField*>(field); floating && c.Currency) floating->SetCurrency(*c.Currency);
    for (const TVariant& v : c.Values) {
        data->Append();
        field->SetAsVariant(v);
        data->Post();
    }
    const std::uint8_t decimals = FormatSettings.CurrencyDecimals;
    FormatSettings.CurrencyDecimals = static_cast<std::uint8_t>(c.CurrencyDecimals);
    // FormatSettings is shared by the whole program, so the old value is put back however the body
    // is left, or later tests would format with this case's decimals.
    TFinally restore([&] { FormatSettings.CurrencyDecimals = decimals; });
    Source->SetDataSet(data.get());
    TColumnVX* column = AddColumn("V");
    column->GetFooter()->SetValueType(c.ValueType);
    // Set in every case although StaticText alone shows it; in the others it must not leak into
    // the text.
    column->GetFooter()->SetValue("Total");
    Grid->SetDataSource(Source);
    Grid->GetSumList()->SetActive(true);
    EXPECT_EQ(Text(column), c.Want);
    Grid->SetDataSource(nullptr);
}

// EditFormatWins adds 1.5 and 2.25 to 3.75 and shows 3.8, the edit format 0.0 rounding where the
// display format would have given 3.750. The null in FloatGeneral adds nothing to the sum. A sum
// too large to show reads ####, a sum over a string or BCD field shows nothing, and a count over
// no records shows 0 and not an empty text.
INSTANTIATE_TEST_SUITE_P(
    Cases, FooterTexts,
    testing::Values(
        TTextCase{"IntegerPlainDigits", ftInteger, {TVariant(1000), TVariant(234)}, fvtSum, "", "", {}, 2, "1234"},
        TTextCase{"IntegerGrouped", ftInteger, {TVariant(1000), TVariant(234)}, fvtSum, "#,##0", "", {}, 2, "1,234"},
        TTextCase{"NegativeSmallint", ftSmallint, {TVariant(-5), TVariant(2)}, fvtSum, "", "", {}, 2, "-3"},
        TTextCase{"Largeint", ftLargeint, {TVariant(std::int64_t{4000000000}), TVariant(1)}, fvtSum, "", "", {}, 2,
                  "4000000001"},
        TTextCase{"FloatGeneral", ftFloat, {TVariant(1.5), TVariant(2.25), TVariant::Null()}, fvtSum, "", "", {}, 2,
                  "3.75"},
        TTextCase{"FloatDisplayFormat", ftFloat, {TVariant(1.5), TVariant(2.25)}, fvtSum, "0.000", "", {}, 2, "3.750"},
        TTextCase{"EditFormatWins", ftFloat, {TVariant(1.5), TVariant(2.25)}, fvtSum, "0.000", "0.0", {}, 2, "3.8"},
        TTextCase{"FloatCurrency", ftFloat, {TVariant(1.5), TVariant(2.25)}, fvtSum, "", "", true, 2, "$3.75"},
        TTextCase{"CurrencyDecimals", ftFloat, {TVariant(1.5), TVariant(2.25)}, fvtSum, "", "", true, 3, "$3.750"},
        TTextCase{"CurrencyField", ftCurrency, {TVariant(10.0), TVariant(-2.5)}, fvtSum, "", "", {}, 2, "$7.50"},
        TTextCase{"OutOfRangeIsMarked", ftFloat, {TVariant(1e300), TVariant(1.0)}, fvtSum, "", "", {}, 2, "####"},
        TTextCase{"StringShowsNothing", ftString, {TVariant("1"), TVariant("2")}, fvtSum, "", "", {}, 2, ""},
        TTextCase{"BCDShowsNothing", ftBCD, {TVariant(1.5)}, fvtSum, "", "", {}, 2, ""},
        TTextCase{"CountOfEmpty", ftInteger, {}, fvtCount, "", "", {}, 2, "0"},
        TTextCase{"CountOfTwelve", ftString, std::vector<TVariant>(12, TVariant("x")), fvtCount, "", "", {}, 2, "12"},
        TTextCase{"StaticText", ftInteger, {TVariant(1)}, fvtStaticText, "", "", {}, 2, "Total"},
        TTextCase{"Nothing", ftInteger, {TVariant(1)}, fvtNon, "", "", {}, 2, ""}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(Footers, TheFieldValueFollowsTheCurrentRecordAndScrollsRepaintTheFooter) {
    AddRecords(20);
    TColumnVX* name = AddColumn("Name");
    name->GetFooter()->SetValueType(fvtFieldValue);
    name->GetFooter()->SetFieldName("Name");
    TColumnVX* missing = AddColumn("ID");
    missing->GetFooter()->SetValueType(fvtFieldValue);
    // A name the dataset does not know gives an empty text and no error.
    missing->GetFooter()->SetFieldName("NoSuchField");
    Grid->SetDataSource(Source);
    Sim.ProcessMessages();
    EXPECT_EQ(Text(name), "N1");
    EXPECT_EQ(Text(missing), "");
    // Watching begins after the first paint, so whatever is collected next comes from the scroll.
    WatchColumn(0);
    Data->Next();
    Sim.ProcessMessages();
    ASSERT_FALSE(Painted.empty()) << "the scroll repainted the footer";
    EXPECT_EQ(Painted.back().second, "N2");
    // An edit shows at the next repaint.
    Data->Edit();
    Data->FieldByName("Name")->SetAsString("Changed");
    Data->Post();
    Repaint();
    ASSERT_FALSE(Painted.empty());
    EXPECT_EQ(Painted.back().second, "Changed");
    // A closed dataset has no current record, so the footer falls back to an empty text.
    Data->Close();
    EXPECT_EQ(Text(name), "");
}

TEST_F(Footers, WithoutAFieldValueFooterAScrollLeavesTheFooterAlone) {
    AddRecords(20);
    AddColumn("Amount")->GetFooter()->SetValueType(fvtSum);
    Grid->SetDataSource(Source);
    Sim.ProcessMessages();
    // A sum does not depend on the current record, so moving the cursor gives no reason to paint
    // the footer; the field value footer in the test above is the opposite case.
    WatchColumn(0);
    Data->Next();
    Sim.ProcessMessages();
    EXPECT_TRUE(Painted.empty());
}

TEST_F(Footers, TwoFooterRowsShowTheSameSum) {
    AddRecords(4);
    Grid->SetFooterRowCount(2);
    AddColumn("ID");
    AddColumn("Amount")->GetFooter()->SetValueType(fvtSum);
    Grid->SetDataSource(Source);
    Grid->GetSumList()->SetActive(true);
    WatchColumn(1);
    Repaint();
    // 1.5 + 3 + 4.5 + 6 = 15, once for each footer row.
    std::vector<std::pair<int, std::string>> want = {{0, "15"}, {1, "15"}};
    // A repaint may reach a cell more than once and in either order of rows, so the texts are
    // sorted and freed of duplicates before they are compared.
    std::sort(Painted.begin(), Painted.end());
    Painted.erase(std::unique(Painted.begin(), Painted.end()), Painted.end());
    EXPECT_EQ(Painted, want);
}

TEST_F(Footers, TheSumListStartsInactiveSoSumsShowZeroUntilActivated) {
    AddRecords(3);
    TColumnVX* amount = AddColumn("Amount");
    amount->GetFooter()->SetValueType(fvtSum);
    Grid->SetDataSource(Source);
    // The item exists as soon as the footer is set to a sum, even while the list is inactive. The
    // footer names no field here, so the item sums the column's own.
    ASSERT_NE(amount->GetSumItem(), nullptr);
    EXPECT_EQ(amount->GetSumItem()->GetFieldName(), "Amount");
    EXPECT_FALSE(Grid->GetSumList()->GetActive());
    EXPECT_EQ(Text(amount), "0");
    int recalcs = 0;
    Grid->OnSumListRecalcAll = [&](TObject* sender) {
        EXPECT_EQ(sender, Grid->GetSumList());
        ++recalcs;
    };
    Grid->GetSumList()->SetActive(true);
    // Activating the list calculates it as a whole, once, and not once per record.
    EXPECT_EQ(recalcs, 1);
    EXPECT_EQ(Text(amount), "9");  // 1.5 + 3 + 4.5
}

TEST_F(Footers, PostsAndDeletesRepaintTheFooterWithTheNewSum) {
    AddRecords(3);
    AddColumn("ID");
    AddColumn("Amount")->GetFooter()->SetValueType(fvtSum);
    Grid->SetDataSource(Source);
    Grid->GetSumList()->SetActive(true);
    WatchColumn(1);
    Repaint();
    Data->Last();
    Data->Edit();
    // The last amount goes from 4.5 to 100, so the sum becomes 1.5 + 3 + 100 = 104.5.
    Data->FieldByName("Amount")->SetAsFloat(100);
    Data->Post();
    // The post only marks the footer for painting; the paint itself waits for the next
    // ProcessMessages, so this has to be checked before it.
    EXPECT_TRUE(FooterPending());
    Painted.clear();
    Sim.ProcessMessages();
    ASSERT_FALSE(Painted.empty());
    EXPECT_EQ(Painted.back().second, "104.5");
    Data->First();
    // Takes the first record's 1.5 off the sum: 104.5 - 1.5 = 103.
    Data->Delete();
    Painted.clear();
    Sim.ProcessMessages();
    ASSERT_FALSE(Painted.empty());
    EXPECT_EQ(Painted.back().second, "103");
}

TEST_F(Footers, AnApplicationsSumListChangedReplacesTheGridsRepaint) {
    AddRecords(3);
    AddColumn("Amount")->GetFooter()->SetValueType(fvtSum);
    Grid->SetDataSource(Source);
    Grid->GetSumList()->SetActive(true);
    // Carries out what is still pending, so that anything found waiting afterwards comes from
    // ClearSumValues.
    Sim.ProcessMessages();
    // The sum list's own notice alone (no data change) repaints the footer.
    Grid->GetSumList()->ClearSumValues();
    EXPECT_TRUE(FooterPending());
    Sim.ProcessMessages();
    int told = 0;
    // A handler set here takes the place of the grid's own reaction: it is told once and nothing
    // is marked for painting. An application that sets it has to repaint the footers itself.
    Grid->GetSumList()->SumListChanged = [&](TObject*) { ++told; };
    Grid->GetSumList()->ClearSumValues();
    EXPECT_EQ(told, 1);
    EXPECT_FALSE(FooterPending());
    // The handler refers to the local counter, so it is taken off before the counter goes out of
    // scope.
    Grid->GetSumList()->SumListChanged.Clear();
}

// --- looks and defaults

TEST_F(Footers, LooksFollowTheFieldAndTheGridUntilSet) {
    AddRecords(1);
    TColumnVX* amount = AddColumn("Amount");
    // No field of the dataset has this name, so there is no number to align to the right and the
    // footer stays on the left.
    TColumnVX* loose = AddColumn("Nothing");
    Grid->SetDataSource(Source);
    TColumnFooterVx* footer = amount->GetFooter();
    EXPECT_EQ(footer->GetAlignment(), taRightJustify);  // a number field
    EXPECT_EQ(loose->GetFooter()->GetAlignment(), taLeftJustify);
    Grid->SetColor(clYellow);
    EXPECT_EQ(footer->GetColor(), clYellow);
    EXPECT_FALSE(footer->IsColorStored());

    // The title font is followed lazily, when the footer's font is asked for.
    Grid->GetTitleFont()->SetSize(14);
    EXPECT_EQ(footer->GetFont()->GetSize(), 14);
    EXPECT_FALSE(footer->IsFontStored());
    // Reading the font made it follow the title, but that may not count as setting it, or the
    // footer would stop following from then on.
    EXPECT_FALSE(amount->GetAssignedValues().Contains(cvFooterFont));

    footer->SetAlignment(taCenter);
    footer->SetColor(clAqua);
    // Changing the font object in place counts as setting it, just like a call of a setter: the
    // size 9 outlives the title's change to 16.
    footer->GetFont()->SetSize(9);
    Grid->SetColor(clWhite);
    Grid->GetTitleFont()->SetSize(16);
    EXPECT_EQ(footer->GetAlignment(), taCenter);
    EXPECT_EQ(footer->GetColor(), clAqua);
    EXPECT_EQ(footer->GetFont()->GetSize(), 9);
    EXPECT_TRUE(footer->IsAlignmentStored());
    EXPECT_TRUE(footer->IsColorStored());
    EXPECT_TRUE(footer->IsFontStored());
    // Set to what the default is now: assigned, but not worth storing.
    footer->SetColor(clWhite);
    EXPECT_TRUE(amount->GetAssignedValues().Contains(cvFooterColor));
    EXPECT_FALSE(footer->IsColorStored());

    // Goes back to following the grid and the field, not to the looks of an earlier moment: the
    // font takes the title's present 16 and the colour the grid's present white.
    footer->RestoreDefaults();
    EXPECT_FALSE(amount->GetAssignedValues().Contains(cvFooterAlignment));
    EXPECT_FALSE(amount->GetAssignedValues().Contains(cvFooterColor));
    EXPECT_FALSE(amount->GetAssignedValues().Contains(cvFooterFont));
    EXPECT_EQ(footer->GetAlignment(), taRightJustify);
    EXPECT_EQ(footer->GetFont()->GetSize(), 16);
    EXPECT_EQ(footer->GetColor(), clWhite);
}

TEST_F(Footers, PaintingUsesTheFootersColourFontAndAlignment) {
    AddRecords(2);
    TColumnVX* amount = AddColumn("Amount");
    amount->GetFooter()->SetValueType(fvtStaticText);
    amount->GetFooter()->SetValue("T");
    amount->GetFooter()->SetColor(clLime);
    Grid->SetDataSource(Source);
    // The three start values differ from the expected ones, so a handler that was never called
    // makes the test fail.
    TAlignment seenAlignment = taLeftJustify;
    TColor seenBackground = 0;
    int seenSize = 0;
    Grid->OnGetFooterParams = [&](TObject*, int, int, TColumnVX*, TFont* font, TColor& background,
                                  TAlignment& alignment, TGridDrawState, std::string&) {
        seenAlignment = alignment;
        seenBackground = background;
        seenSize = font->GetSize();
    };
    Grid->GetTitleFont()->SetSize(11);
    Repaint();
    EXPECT_EQ(seenAlignment, taRightJustify);
    EXPECT_EQ(seenBackground, clLime);
    EXPECT_EQ(seenSize, 11);
    auto shot = Sim.Screenshot(Grid->GetHandle());
    // The T is aligned to the right, so a point 2 pixels in from the upper left corner shows the
    // plain background.
    const TRect cell = Grid->CellRect(1, Grid->GetRowCount() - 1);
    EXPECT_EQ(ColorToRGB(shot->PixelColor(cell.Left + 2, cell.Top + 2)), ColorToRGB(clLime));
}

TEST_F(Footers, WithoutDefaultDrawingAHandlerPaintsTheFooterThroughTheDefaultPainter) {
    AddRecords(3);
    AddColumn("ID")->GetFooter()->SetValueType(fvtCount);
    Grid->SetDataSource(Source);
    Grid->GetSumList()->SetActive(true);
    // Without default drawing the grid leaves the footer cells to OnDrawFooterCell.
    // DefaultDrawFooterCell lets a handler hand a cell back, and asks for the text through
    // OnGetFooterParams as usual.
    Grid->SetDefaultDrawing(false);
    WatchColumn(0);
    std::vector<int> drawn;
    Grid->OnDrawFooterCell = [&](TObject*, int dataCol, int row, TColumnVX* column, const TRect& rect,
                                 TGridDrawState state) {
        drawn.push_back(dataCol);
        // Only column 0 is handed on, the one being watched; its footer counts the 3 records.
        if (dataCol == 0) Grid->DefaultDrawFooterCell(rect, dataCol, row, column, state);
    };
    Repaint();
    EXPECT_FALSE(drawn.empty());
    ASSERT_FALSE(Painted.empty()) << "the default painter asked for the footer's text";
    EXPECT_EQ(Painted.back(), std::make_pair(0, std::string("3")));
    // With the handler gone nobody draws the text, so even a full repaint has to leave Painted
    // empty.
    Grid->OnDrawFooterCell.Clear();
    Painted.clear();
    Repaint();
    EXPECT_TRUE(Painted.empty()) << "no default text without DefaultDrawing";
}

TEST_F(Footers, SettingAPropertyToItsValueRepaintsExceptValueTypeAndSetLooks) {
    AddRecords(2);
    TColumnVX* amount = AddColumn("Amount");
    Grid->SetDataSource(Source);
    TColumnFooterVx* footer = amount->GetFooter();
    // Both looks are assigned before the steps, so that the last two steps really set a value
    // already in place; a first assignment would be a change.
    footer->SetAlignment(taCenter);
    footer->SetColor(clAqua);
    struct TStep {
        const char* What;
        std::function<void()> Set;
        // Whether anything at all in the grid's window waits to be painted after the step, not
        // just the footer row.
        bool Repaints;
    };
    const std::vector<TStep> steps = {
        {"EndEllipsis", [&] { footer->SetEndEllipsis(footer->GetEndEllipsis()); }, true},
        {"WordWrap", [&] { footer->SetWordWrap(footer->GetWordWrap()); }, true},
        {"Value", [&] { footer->SetValue(footer->GetValue()); }, true},
        {"FieldName", [&] { footer->SetFieldName(footer->GetFieldName()); }, true},
        {"ValueType", [&] { footer->SetValueType(footer->GetValueType()); }, false},
        {"Alignment", [&] { footer->SetAlignment(taCenter); }, false},
        {"Color", [&] { footer->SetColor(clAqua); }, false},
    };
    for (const TStep& step : steps) {
        // Carries out the paint left by the step before, which would otherwise be counted for this
        // one.
        Sim.ProcessMessages();
        step.Set();
        EXPECT_EQ(!GetUpdateRgn(Grid->GetHandle()).IsEmpty(), step.Repaints) << step.What;
    }
}

TEST_F(Footers, AssignCopiesOnlyTheLooksTheSourceSet) {
    AddRecords(1);
    TColumnVX* a = AddColumn("Amount");
    TColumnVX* b = AddColumn("ID");
    Grid->SetDataSource(Source);
    TColumnFooterVx* source = a->GetFooter();
    source->SetColor(clRed);
    source->SetValueType(fvtStaticText);
    source->SetValue("x");
    source->SetFieldName("Name");
    source->SetWordWrap(true);
    source->SetEndEllipsis(true);
    // The target has an alignment of its own while the source only follows its number field.
    // Copying the right alignment the source shows would overwrite a choice with a default.
    b->GetFooter()->SetAlignment(taCenter);
    b->GetFooter()->Assign(source);
    EXPECT_EQ(b->GetFooter()->GetColor(), clRed);
    EXPECT_EQ(b->GetFooter()->GetAlignment(), taCenter) << "the source's alignment was not set";
    // The source's font was never set, so the target's stays unassigned too and goes on following
    // the title font.
    EXPECT_FALSE(b->GetAssignedValues().Contains(cvFooterFont));
    EXPECT_EQ(b->GetFooter()->GetValueType(), fvtStaticText);
    EXPECT_EQ(b->GetFooter()->GetValue(), "x");
    EXPECT_EQ(b->GetFooter()->GetFieldName(), "Name");
    EXPECT_TRUE(b->GetFooter()->GetWordWrap());
    EXPECT_TRUE(b->GetFooter()->GetEndEllipsis());
}

TEST_F(Footers, FooterSettingsReadBackExactlyFromBothColumnFileFormats) {
    TColumnVX* amount = AddColumn("Amount");
    TColumnFooterVx* footer = amount->GetFooter();
    footer->SetAlignment(taCenter);
    footer->SetColor(clAqua);
    footer->GetFont()->SetSize(13);
    footer->SetEndEllipsis(true);
    footer->SetValueType(fvtFieldValue);
    footer->SetFieldName("Name");
    // The apostrophe delimits strings in the text format, so it has to be escaped on the way out
    // and come back as one.
    footer->SetValue("It's");
    footer->SetWordWrap(true);
    AddColumn("ID");
    // The first pass loads the binary stream as it was saved. The second turns it into text and
    // back before loading, so a setting the text form loses shows up there.
    for (bool text : {false, true}) {
        TMemoryStream stream;
        Grid->GetColumns()->SaveToStream(stream);
        if (text) {
            TMemoryStream converted;
            // Writing leaves the position at the end, so each stream is rewound before it is read.
            stream.SetPosition(0);
            ObjectBinaryToText(stream, converted);
            converted.SetPosition(0);
            // Emptied first, or the converted columns would be written after the old ones.
            stream.Clear();
            ObjectTextToBinary(converted, stream);
        }
        stream.SetPosition(0);
        auto* other = new TTestGrid(Form);
        other->GetColumns()->LoadFromStream(stream);
        ASSERT_EQ(other->GetColumns()->GetCount(), 2);
        TColumnVX* copy = other->GetColumns()->GetColumn(0);
        const TColumnFooterVx* f = copy->GetFooter();
        EXPECT_EQ(f->GetAlignment(), taCenter) << text;
        EXPECT_EQ(f->GetColor(), clAqua);
        EXPECT_EQ(f->GetFont()->GetSize(), 13);
        EXPECT_TRUE(f->GetEndEllipsis());
        EXPECT_EQ(f->GetValueType(), fvtFieldValue);
        EXPECT_EQ(f->GetFieldName(), "Name");
        EXPECT_EQ(f->GetValue(), "It's");
        EXPECT_TRUE(f->GetWordWrap());
        const TColumnVXValues looks{cvFooterAlignment, cvFooterColor, cvFooterFont};
        // The product is the intersection of two sets, so this asks that all three looks came back
        // as assigned and ignores other assigned values.
        EXPECT_EQ(copy->GetAssignedValues() * looks, looks);
        const TColumnVX* plain = other->GetColumns()->GetColumn(1);
        // The column without settings must come back with none of the three, or it would be frozen
        // at the defaults of the grid that saved it.
        EXPECT_EQ(plain->GetAssignedValues() * looks, TColumnVXValues());
        EXPECT_EQ(plain->GetFooter()->GetValueType(), fvtNon);
        // The form owns the grid, but it is deleted here so that the second pass starts without
        // the first one's.
        delete other;
    }
}

// --- sum items

TEST_F(Footers, PruningPassesOverOtherFootersAndColumnsForgetFreedItems) {
    AddRecords(3);
    TColumnVX* amount = AddColumn("Amount");
    TColumnVX* label = AddColumn("Name");
    TColumnVX* id = AddColumn("ID");
    amount->GetFooter()->SetValueType(fvtSum);
    label->GetFooter()->SetValueType(fvtStaticText);
    id->GetFooter()->SetValueType(fvtCount);
    Grid->SetDataSource(Source);
    Grid->GetSumList()->SetActive(true);
    TDBSumCollection& sums = *Grid->GetSumList()->GetSumCollection();
    // An item nobody shows, behind the static text column.
    Grid->EnsureFooterValueType(fvtSum, "Name");
    EXPECT_EQ(sums.GetSumByOpAndFName(goSum, "Name"), nullptr) << "no column sums Name";
    TDBSum* stray = sums.Add();
    // The ID column counts and does not sum, so a sum over ID is as unused as the one over Name.
    stray->SetFieldName("ID");
    // With fvtNon and no field there is nothing to ensure, so the call serves only for its pruning
    // pass.
    Grid->EnsureFooterValueType(fvtNon, "");
    EXPECT_EQ(sums.GetSumByOpAndFName(goSum, "ID"), nullptr);
    // What stays is the sum of Amount and the count of ID. The static text column stands between
    // the two, and the pass has to look beyond it, or it would free the count that the last column
    // still shows.
    ASSERT_EQ(sums.GetCount(), 2);
    EXPECT_EQ(Text(amount), "9");
    EXPECT_EQ(Text(id), "3");

    // A column switched away from its sum keeps its item until the pass
    // frees it; then it holds none and makes a new one when it sums again.
    amount->GetFooter()->SetValueType(fvtStaticText);
    EXPECT_NE(amount->GetSumItem(), nullptr);
    Grid->EnsureFooterValueType(fvtNon, "");
    EXPECT_EQ(amount->GetSumItem(), nullptr);
    EXPECT_EQ(sums.GetCount(), 1);
    amount->GetFooter()->SetValueType(fvtSum);
    ASSERT_NE(amount->GetSumItem(), nullptr);
    // The new item must belong to the grid's own collection, since that is the one the pruning
    // pass goes through.
    EXPECT_EQ(amount->GetSumItem()->GetCollection(), &sums);
    EXPECT_EQ(Text(amount), "9");
}

TEST_F(Footers, ColumnsTakeTheirItemsAlongAndSurviveAnAssignedSumList) {
    AddRecords(3);
    TColumnVX* amount = AddColumn("Amount");
    amount->GetFooter()->SetValueType(fvtSum);
    TColumnVX* count = AddColumn("ID");
    count->GetFooter()->SetValueType(fvtCount);
    Grid->SetDataSource(Source);
    TDBSumCollection& sums = *Grid->GetSumList()->GetSumCollection();
    EXPECT_EQ(sums.GetCount(), 2);
    // Deleting a column also removes its sum item, so the count drops from 2 to 1 without a
    // pruning pass.
    delete count;
    EXPECT_EQ(sums.GetCount(), 1);

    // Assigning another list replaces the items: the column forgets its own.
    TComponent owner(nullptr);
    // Declared after its owner and so destroyed before it; the other way round the owner would try
    // to delete an object on the stack.
    TDBGridVxSumList other(&owner);
    other.GetSumCollection()->Add()->SetFieldName("Amount");
    Grid->SetSumList(&other);
    // The item the column pointed at is gone with the old list, so the pointer has to be cleared
    // and not left to dangle.
    EXPECT_EQ(amount->GetSumItem(), nullptr);
    EXPECT_EQ(Grid->GetSumList()->GetDataSet(), Data) << "the grid supplies the dataset";
    Grid->GetSumList()->SetActive(true);
    EXPECT_EQ(Text(amount), "9");
}

// --- the typical event, over SQLite

TEST_F(Footers, OverSQLiteAPostedAmountShowsInTheSumAtTheNextPaint) {
    test::TTempDatabaseFile file("vx-footer-test");
    auto* connection = new TSQLiteConnection(Form);
    connection->SetDatabaseName(file.Path());
    connection->Open();
    connection->ExecSQL("CREATE TABLE orders(id INTEGER PRIMARY KEY, amount REAL)");
    // One transaction around the 30 inserts; otherwise SQLite would commit each of them on its
    // own, which is slow on a file.
    connection->ExecSQL("BEGIN");
    for (int i = 1; i <= 30; ++i)
        connection->ExecSQL("INSERT INTO orders VALUES (?1, ?2)", {TVariant(i), TVariant(i * 0.5)});
    connection->ExecSQL("COMMIT");
    auto* table = new TSQLiteTable(Form);
    table->SetConnection(connection);
    table->SetTableName("orders");
    table->Open();
    Source->SetDataSet(table);
    TColumnVX* id = AddColumn("id");
    id->GetFooter()->SetValueType(fvtCount);
    AddColumn("amount")->GetFooter()->SetValueType(fvtSum);
    Grid->SetDataSource(Source);
    Grid->GetSumList()->SetActive(true);
    WatchColumn(1);
    Repaint();
    ASSERT_FALSE(Painted.empty());
    EXPECT_EQ(Painted.back().second, "232.5");  // 0.5 × (1 + ... + 30)
    EXPECT_EQ(Text(id), "30");

    // The third order's amount changes and the record is posted as the
    // cursor moves on: the footer is repainted with the new sum.
    table->MoveBy(2);
    table->Edit();
    table->FieldByName("amount")->SetAsFloat(100.25);
    // Emptied before the cursor moves, so a text found later belongs to the paint that followed
    // the post.
    Painted.clear();
    // Leaving the edited record posts it; no Post is called, and the dataset is back in dsBrowse
    // afterwards.
    table->Next();
    EXPECT_EQ(table->GetState(), dsBrowse);
    Sim.ProcessMessages();
    ASSERT_FALSE(Painted.empty());
    EXPECT_EQ(Painted.back().second, "331.25");
    // Asks the database itself, so the written row is checked along with the grid's sum. An exact
    // comparison of floats is fine here: halves and quarters have exact binary values.
    EXPECT_EQ(connection->QueryValue("SELECT sum(amount) FROM orders").AsFloat(), 331.25);
    Grid->SetDataSource(nullptr);
}

}  // namespace
}  // namespace vx::testing_grid
