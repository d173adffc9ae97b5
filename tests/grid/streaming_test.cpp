/*
 * Builds a form with a data source and a grid, writes it as text or binary, reads it into an empty
 * form and compares the two. MakeForm supplies the same form each time, so two calls give an
 * ancestor and a descendant that start out equal. GridLines cuts the grid's own properties out of
 * the text, and Written and Position search those lines. Most round trips end by streaming the
 * copy again and comparing it with the first stream, which also catches differences in properties
 * that are not checked one by one.
 */
#include "tests/support/db_grid.h"

#include <algorithm>
#include <functional>

#include "platform/classes/filer.h"
#include "platform/classes/typinfo.h"

namespace vx::testing_grid {

// A form as the designer leaves it: a data source and a grid on it.
class TGridForm : public TForm {
public:
    explicit TGridForm(TComponent* owner = nullptr) : TForm(owner) {}
};

}  // namespace vx::testing_grid

namespace vx {
// The empty body adds no published properties of the form's own to those of TForm.
VX_PUBLISHED(testing_grid::TGridForm, TForm) {}
}  // namespace vx

namespace vx::testing_grid {
namespace {

// With an ancestor the bytes hold just the differences from it and can be read back only over an
// instance that already has the ancestor's values.
std::string Binary(TComponent* root, TComponent* ancestor = nullptr) {
    TMemoryStream stream;
    if (ancestor) stream.WriteDescendent(root, ancestor);
    else stream.WriteComponent(root);
    return stream.DataString();
}

// Applies the stream to an existing instance rather than creating one, so a second call can lay a
// descendant's changes over what the first call loaded.
void ReadBinary(const std::string& binary, TComponent* instance) {
    TMemoryStream in(binary);
    in.ReadComponent(instance);
}

// The grid's own lines of a form's text: its properties, not its columns'.
std::vector<std::string> GridLines(const std::string& text) {
    std::vector<std::string> lines;
    // "object" in a form's own stream, "inherited" in a descendant's.
    std::size_t start = text.find("object Grid1: TDBGridVX\n");
    if (start == std::string::npos) start = text.find("inherited Grid1: TDBGridVX\n");
    // A missing grid gives an empty list, which would satisfy a check that something is not
    // written; a test made of such checks should first make sure that lines were found.
    if (start == std::string::npos) return lines;
    std::size_t at = text.find('\n', start) + 1;
    while (at < text.size()) {
        const std::size_t end = text.find('\n', at);
        const std::string line = text.substr(at, end - at);
        // A last line without a line break gives npos; moving to the end of the text then stops
        // the loop.
        at = end == std::string::npos ? text.size() : end + 1;
        // The grid sits one level inside the form, so its closing line has two spaces. The "end"
        // of a column is indented deeper and does not match. Here rfind with position 0 is a test
        // for a prefix.
        if (line.rfind("  end", 0) == 0) break;
        // Exactly four spaces mark a property of the grid itself; deeper lines belong to the
        // columns and are skipped.
        if (line.rfind("    ", 0) == 0 && line.size() > 4 && line[4] != ' ') lines.push_back(line.substr(4));
    }
    return lines;
}

// Accepts "Name =" and "Name.", so "Font" is found in "Font.Height = -20". Since the match starts
// at the beginning of the line and includes the sign after the name, "Color" does not match
// "ParentColor = True", nor "Options" a line for "OptionsVx".
bool Written(const std::vector<std::string>& lines, const std::string& name) {
    for (const std::string& line : lines)
        if (line.rfind(name + " =", 0) == 0 || line.rfind(name + ".", 0) == 0) return true;
    return false;
}

// Looks for "Name =" only, so a property written solely through its parts, as in "Font.Height",
// gives -1 like a missing one.
int Position(const std::vector<std::string>& lines, const std::string& name) {
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (lines[i].rfind(name + " =", 0) == 0) return static_cast<int>(i);
    return -1;
}

class Streaming : public GridFixture {
protected:
    // The source and the grid are owned by the form and go with it, so the raw pointers that tests
    // take from it are good only while the returned form lives. The components need their names:
    // FindComponent looks them up, and the stream refers to the data source by name.
    std::unique_ptr<TGridForm> MakeForm() {
        auto form = std::make_unique<TGridForm>();
        form->SetName("Form1");
        auto* source = new TDataSource(form.get());
        source->SetName("Customers");
        auto* grid = new TDBGridVX(form.get());
        grid->SetName("Grid1");
        grid->SetParent(form.get());
        grid->SetBounds(8, 16, 320, 120);
        grid->SetDataSource(source);
        grid->SetFooterRowCount(1);
        grid->SetOptionsVx(grid->GetOptionsVx() + dghFitRowHeightToText);
        TColumnVX* id = grid->GetColumns()->Add();
        id->SetFieldName("ID");
        id->SetWidth(40);
        id->GetTitle()->SetCaption("Number");
        // This column gets no width, unlike the first, so the tests can tell an assigned width
        // from one that was merely worked out.
        TColumnVX* name = grid->GetColumns()->Add();
        name->SetFieldName("Name");
        name->SetColor(clYellow);
        name->GetTitle()->SetTitleButton(true);
        name->GetFooter()->SetValueType(fvtCount);
        grid->SetFrozenCols(1);
        return form;
    }
};

TEST_F(Streaming, AGridWithColumnsRoundTripsThroughAFormStream) {
    auto form = MakeForm();
    const std::string text = ComponentToText(form.get());
    EXPECT_NE(text.find("DataSource = Customers"), std::string::npos) << text;
    EXPECT_NE(text.find("Columns = <"), std::string::npos) << text;
    EXPECT_NE(text.find("Caption = 'Number'"), std::string::npos) << text;
    EXPECT_NE(text.find("FrozenCols = 1"), std::string::npos) << text;
    EXPECT_EQ(text.find("Options ="), std::string::npos) << text;  // the default is not written
    // The control's properties come first, the bounds always among them.
    const std::vector<std::string> lines = GridLines(text);
    for (const char* name : {"Left", "Top", "Width", "Height"}) EXPECT_TRUE(Written(lines, name)) << name;
    // Position gives -1 for a missing name. Height was shown to be present just above, so in this
    // chain a missing TabOrder, DataSource or FooterRowCount makes a comparison fail instead of
    // passing unnoticed.
    EXPECT_LT(Position(lines, "Height"), Position(lines, "TabOrder")) << text;
    EXPECT_LT(Position(lines, "TabOrder"), Position(lines, "DataSource")) << text;
    EXPECT_LT(Position(lines, "DataSource"), Position(lines, "FooterRowCount")) << text;

    TGridForm copy;
    ReadComponentText(text, &copy);
    auto* grid = dynamic_cast<TDBGridVX*>(copy.FindComponent("Grid1"));
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->GetParent(), &copy);
    EXPECT_EQ(grid->GetBoundsRect(), Bounds(8, 16, 320, 120));
    // The reference was stored as a name and must lead to the copy's own data source, not to the
    // one of the original form.
    EXPECT_EQ(grid->GetDataSource(), copy.FindComponent("Customers"));
    EXPECT_EQ(grid->GetFrozenCols(), 1);
    EXPECT_EQ(grid->GetFooterRowCount(), 1);
    EXPECT_TRUE(grid->GetOptionsVx().Contains(dghFitRowHeightToText));
    TDBGridColumnsVX* columns = grid->GetColumns();
    ASSERT_EQ(columns->GetCount(), 2);
    EXPECT_EQ(columns->GetState(), csCustomized);
    EXPECT_EQ(columns->GetColumn(0)->GetFieldName(), "ID");
    EXPECT_EQ(columns->GetColumn(0)->GetWidth(), 40);
    EXPECT_EQ(columns->GetColumn(0)->GetTitle()->GetCaption(), "Number");
    EXPECT_EQ(columns->GetColumn(1)->GetColor(), clYellow);
    EXPECT_TRUE(columns->GetColumn(1)->GetTitle()->GetTitleButton());
    EXPECT_EQ(columns->GetColumn(1)->GetFooter()->GetValueType(), fvtCount);
    // The width of the second column was never set, and loading must not turn it into an assigned
    // value.
    EXPECT_FALSE(columns->GetColumn(1)->GetAssignedValues().Contains(cvWidth));
    // The loaded grid laid itself out: indicator, two columns, one frozen.
    EXPECT_EQ(grid->GetColCount(), 3);
    // The indicator and the one frozen column make 2.
    EXPECT_EQ(grid->GetFixedCols(), 2);
    // Writing the copy gives the same text, so nothing was lost or added on the way.
    EXPECT_EQ(ComponentToText(&copy), text);
}

TEST_F(Streaming, TheSumListsSettingsStreamWithTheGridAndItKeepsItsOwnHandlers) {
    auto form = MakeForm();
    auto* grid = dynamic_cast<TDBGridVX*>(form->FindComponent("Grid1"));
    grid->GetSumList()->SetActive(true);
    const std::string text = ComponentToText(form.get());
    EXPECT_NE(text.find("SumList.Active = True"), std::string::npos) << text;
    // The handlers that the grid attaches to its own sum list are not part of the form and must
    // not show up in the text.
    EXPECT_EQ(text.find("SumListChanged"), std::string::npos) << text;
    EXPECT_EQ(text.find("OnRecalcAll"), std::string::npos) << text;

    TGridForm copy;
    ReadComponentText(text, &copy);
    auto* loaded = dynamic_cast<TDBGridVX*>(copy.FindComponent("Grid1"));
    ASSERT_NE(loaded, nullptr);
    EXPECT_TRUE(loaded->GetSumList()->GetActive());
    // The handler was not in the stream, so the loaded grid must have attached its own.
    EXPECT_TRUE(loaded->GetSumList()->SumListChanged);
    // The count footer made its item while loading; it counts once the
    // data source has records.
    TColumnVX* name = loaded->GetColumns()->GetColumn(1);
    ASSERT_NE(name->GetSumItem(), nullptr);
    AddRecords(5);
    // The stream brought a data source without a dataset; the fixture's five records are attached
    // here, and the count footer then shows 5.
    dynamic_cast<TDataSource*>(copy.FindComponent("Customers"))->SetDataSet(Data);
    EXPECT_EQ(loaded->GetSumList()->GetDataSet(), Data);
    EXPECT_EQ(loaded->GetFooterValue(0, name), "5");
    // Neither the attached records nor the computed count changes what is written.
    EXPECT_EQ(ComponentToText(&copy), text);
}

TEST_F(Streaming, TheScrollBarSettingsStreamWithTheGrid) {
    auto form = MakeForm();
    auto* grid = dynamic_cast<TDBGridVX*>(form->FindComponent("Grid1"));
    std::string text = ComponentToText(form.get());
    // Their defaults are not written.
    EXPECT_EQ(text.find("ScrollBar."), std::string::npos) << text;
    // Each bar gets one changed setting, a different one for each, so the checks after loading
    // also show that the two bars are not mixed up and that the untouched setting keeps its
    // default.
    grid->GetVertScrollBar()->SetTracking(true);
    grid->GetHorzScrollBar()->SetVisible(false);
    text = ComponentToText(form.get());
    EXPECT_NE(text.find("VertScrollBar.Tracking = True"), std::string::npos) << text;
    EXPECT_NE(text.find("HorzScrollBar.Visible = False"), std::string::npos) << text;

    TGridForm copy;
    ReadComponentText(text, &copy);
    auto* loaded = dynamic_cast<TDBGridVX*>(copy.FindComponent("Grid1"));
    ASSERT_NE(loaded, nullptr);
    EXPECT_TRUE(loaded->GetVertScrollBar()->GetTracking());
    EXPECT_TRUE(loaded->GetVertScrollBar()->GetVisible());
    EXPECT_FALSE(loaded->GetHorzScrollBar()->GetVisible());
    EXPECT_FALSE(loaded->GetHorzScrollBar()->GetTracking());
    EXPECT_EQ(ComponentToText(&copy), text);
}

TEST_F(Streaming, ALoadedAutoFitGridTakesItsSharesFromTheStoredWidths) {
    auto form = MakeForm();
    auto* grid = dynamic_cast<TDBGridVX*>(form->FindComponent("Grid1"));
    grid->GetColumns()->GetColumn(1)->SetWidth(120);
    grid->WriteAutoFitColWidths(true);
    // Taken after fitting was switched on, so the text holds the fitted widths and not the 40 and
    // 120 set before.
    const std::string text = ComponentToText(form.get());
    TGridForm copy;
    ReadComponentText(text, &copy);
    auto* loaded = dynamic_cast<TDBGridVX*>(copy.FindComponent("Grid1"));
    ASSERT_NE(loaded, nullptr);
    EXPECT_TRUE(loaded->ReadAutoFitColWidths());
    // The stream holds the fitted widths (in the 306 pixels between the
    // indicator and the edge); they become the shares.
    const int first = grid->GetColumns()->GetColumn(0)->GetWidth();
    const int second = grid->GetColumns()->GetColumn(1)->GetWidth();
    // The set widths add up to 160, so a sum of 306 shows that the columns really were stretched
    // to fill the grid.
    EXPECT_EQ(first + second, 320 - 11 - 3);
    EXPECT_EQ(loaded->GetColumns()->GetColumn(0)->GetAutoFitBase(), first);
    EXPECT_EQ(loaded->GetColumns()->GetColumn(1)->GetAutoFitBase(), second);
    // Columns that fill the width exactly leave nothing to scroll sideways.
    EXPECT_EQ(loaded->GetScrollBars(), ssNone);
}

TEST_F(Streaming, DefaultColumnsAreNotWritten) {
    auto form = MakeForm();
    auto* grid = dynamic_cast<TDBGridVX*>(form->FindComponent("Grid1"));
    grid->SetFrozenCols(0);
    // Going back to the default state makes the columns something the grid derives itself, so
    // there is nothing to store for them.
    grid->GetColumns()->SetState(csDefault);
    EXPECT_EQ(ComponentToText(form.get()).find("Columns"), std::string::npos);
}

TEST_F(Streaming, AnInheritedGridWritesOnlyChangedColumns) {
    auto ancestor = MakeForm();
    auto descendant = MakeForm();
    // Both forms come from MakeForm and are equal, so the comparison with the ancestor leaves the
    // columns out.
    const std::string same = ComponentToText(descendant.get(), ancestor.get());
    EXPECT_EQ(same.find("Columns"), std::string::npos) << same;
    auto* grid = dynamic_cast<TDBGridVX*>(descendant->FindComponent("Grid1"));
    grid->GetColumns()->GetColumn(0)->SetWidth(55);
    EXPECT_NE(ComponentToText(descendant.get(), ancestor.get()).find("Columns"), std::string::npos);
}

// A grid as it stands after its constructor writes nothing but its place;
// each value that differs from the grid's defaults is written and read back.
TEST_F(Streaming, OnlyValuesOtherThanTheGridsDefaultsAreWritten) {
    auto form = MakeForm();
    auto* grid = dynamic_cast<TDBGridVX*>(form->FindComponent("Grid1"));
    // These three calls undo the frozen column, the customized columns and the added option from
    // MakeForm. The grid keeps its data source and footer row, which is why neither is in the list
    // of names below.
    grid->SetFrozenCols(0);
    grid->GetColumns()->SetState(csDefault);
    grid->SetOptionsVx(DefaultDBGridVxOptions);
    const std::vector<std::string> plain = GridLines(ComponentToText(form.get()));
    for (const char* name : {"ParentColor", "TabStop", "BorderStyle", "Color", "FixedColor", "Ctl3D",
                             "ParentCtl3D", "Font", "ParentFont", "ShowHint", "ParentShowHint", "Options",
                             "OptionsVx", "DefaultDrawing", "ReadOnly", "Align", "Enabled", "Visible",
                             "Caption", "Hint", "Cursor", "DragCursor", "VTitleMargin"})
        EXPECT_FALSE(Written(plain, name)) << name;

    // One value to try: the exact line expected in the text, the change that should produce it,
    // and a test of the grid read back. Some checks also ask that setting an own value switched
    // off the matching Parent property.
    struct Case {
        const char* line;
        std::function<void(TDBGridVX*)> change;
        std::function<bool(TDBGridVX*)> check;
    };
    const std::vector<Case> cases = {
        {"ParentColor = True", [](TDBGridVX* g) { g->SetParentColor(true); },
         [](TDBGridVX* g) { return g->GetParentColor(); }},
        {"TabStop = False", [](TDBGridVX* g) { g->SetTabStop(false); },
         [](TDBGridVX* g) { return !g->GetTabStop(); }},
        {"BorderStyle = bsNone", [](TDBGridVX* g) { g->SetBorderStyle(bsNone); },
         [](TDBGridVX* g) { return g->GetBorderStyle() == bsNone; }},
        {"Color = clYellow", [](TDBGridVX* g) { g->SetColor(clYellow); },
         [](TDBGridVX* g) { return g->GetColor() == clYellow; }},
        {"FixedColor = clYellow", [](TDBGridVX* g) { g->SetFixedColor(clYellow); },
         [](TDBGridVX* g) { return g->GetFixedColor() == clYellow; }},
        {"Ctl3D = False", [](TDBGridVX* g) { g->SetCtl3D(false); },
         [](TDBGridVX* g) { return !g->GetCtl3D() && !g->GetParentCtl3D(); }},
        {"ShowHint = True", [](TDBGridVX* g) { g->SetShowHint(true); },
         [](TDBGridVX* g) { return g->GetShowHint() && !g->GetParentShowHint(); }},
        {"Font.Height = -20", [](TDBGridVX* g) { g->GetFont()->SetHeight(-20); },
         [](TDBGridVX* g) { return g->GetFont()->GetHeight() == -20 && !g->GetParentFont(); }},
        {"Align = alClient", [](TDBGridVX* g) { g->SetAlign(alClient); },
         [](TDBGridVX* g) { return g->GetAlign() == alClient; }},
        {"ReadOnly = True", [](TDBGridVX* g) { g->SetReadOnly(true); },
         [](TDBGridVX* g) { return g->GetReadOnly(); }},
    };
    for (const Case& c : cases) {
        // A fresh form for each case keeps one change from showing up in the next.
        auto changed = MakeForm();
        auto* g = dynamic_cast<TDBGridVX*>(changed->FindComponent("Grid1"));
        c.change(g);
        const std::string text = ComponentToText(changed.get());
        const std::vector<std::string> lines = GridLines(text);
        // Compares whole lines among the grid's own. Searching the full text for "Color =
        // clYellow" would prove nothing, because MakeForm gives the second column that colour.
        EXPECT_NE(std::find(lines.begin(), lines.end(), c.line), lines.end()) << c.line << "\n" << text;
        TGridForm copy;
        ReadComponentText(text, &copy);
        auto* loaded = dynamic_cast<TDBGridVX*>(copy.FindComponent("Grid1"));
        ASSERT_NE(loaded, nullptr) << c.line;
        EXPECT_TRUE(c.check(loaded)) << c.line;
    }
}

// Colour, font, 3D look and hints the grid takes from its form stay out of
// its stream, whatever their values; a loaded grid takes its colour and
// font again from the form it lands on.
TEST_F(Streaming, ValuesTakenFromTheFormAreNotWritten) {
    auto form = MakeForm();
    auto* grid = dynamic_cast<TDBGridVX*>(form->FindComponent("Grid1"));
    // The form gets values other than the defaults, so a grid that wrongly wrote what it took over
    // would be noticed.
    form->SetColor(clYellow);
    form->GetFont()->SetHeight(-20);
    form->SetShowHint(true);
    grid->SetParentColor(true);
    grid->SetCtl3D(false);
    // Setting Ctl3D just before made the value the grid's own, so it has to be handed back to the
    // form here. The same goes for ShowHint below.
    grid->SetParentCtl3D(true);
    grid->SetShowHint(true);
    grid->SetParentShowHint(true);
    // Makes sure the grid has really taken over the form's values; otherwise their absence from
    // the stream would show nothing.
    ASSERT_EQ(grid->GetColor(), clYellow);
    ASSERT_EQ(grid->GetFont()->GetHeight(), -20);

    const std::string text = ComponentToText(form.get());
    const std::vector<std::string> lines = GridLines(text);
    // With no lines at all, the checks for absent names would pass by themselves.
    ASSERT_FALSE(lines.empty()) << text;
    for (const char* name : {"Color", "Font", "Ctl3D", "ShowHint", "ParentFont", "ParentCtl3D", "ParentShowHint"})
        EXPECT_FALSE(Written(lines, name)) << name << "\n" << text;
    // The grid's default for this flag is False, so True has to be written, while the other Parent
    // flags already stand at their default.
    EXPECT_TRUE(Written(lines, "ParentColor")) << text;

    TGridForm copy;
    ReadComponentText(text, &copy);
    auto* loaded = dynamic_cast<TDBGridVX*>(copy.FindComponent("Grid1"));
    ASSERT_NE(loaded, nullptr);
    // The grid's part of the text held no colour, so yellow can only have come from the loaded
    // form.
    EXPECT_EQ(loaded->GetColor(), clYellow);
    EXPECT_EQ(loaded->GetFont()->GetHeight(), -20);
    EXPECT_TRUE(loaded->GetParentFont());
    EXPECT_TRUE(loaded->GetParentCtl3D());
    EXPECT_TRUE(loaded->GetParentShowHint());
    EXPECT_EQ(ComponentToText(&copy), text);
}

TEST_F(Streaming, AGridWithColumnsRoundTripsThroughABinaryFormStream) {
    auto form = MakeForm();
    const std::string binary = Binary(form.get());
    TGridForm copy;
    ReadBinary(binary, &copy);
    auto* grid = dynamic_cast<TDBGridVX*>(copy.FindComponent("Grid1"));
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->GetParent(), &copy);
    EXPECT_EQ(grid->GetBoundsRect(), Bounds(8, 16, 320, 120));
    EXPECT_EQ(grid->GetDataSource(), copy.FindComponent("Customers"));
    ASSERT_EQ(grid->GetColumns()->GetCount(), 2);
    EXPECT_EQ(grid->GetColumns()->GetColumn(0)->GetWidth(), 40);
    EXPECT_EQ(grid->GetColumns()->GetColumn(1)->GetFooter()->GetValueType(), fvtCount);
    EXPECT_EQ(Binary(&copy), binary);
    // Compares the two formats with each other: a form that went through the binary one must give
    // the same text as the original.
    EXPECT_EQ(ComponentToText(&copy), ComponentToText(form.get()));
}

// An inherited form: the descendant's stream carries only what differs
// from the ancestor, and reading the ancestor's stream and then the
// descendant's gives the descendant back, in text and in binary.
TEST_F(Streaming, AnInheritedGridRoundTripsOverItsAncestor) {
    auto ancestor = MakeForm();
    auto descendant = MakeForm();
    auto* grid = dynamic_cast<TDBGridVX*>(descendant->FindComponent("Grid1"));
    // Only the left edge moves, from 8 to 24, so Left must appear in the difference and Top must
    // not.
    grid->SetBounds(24, 16, 320, 120);
    grid->SetTabStop(false);
    grid->GetColumns()->GetColumn(0)->SetWidth(55);

    const std::string delta = ComponentToText(descendant.get(), ancestor.get());
    const std::vector<std::string> lines = GridLines(delta);
    EXPECT_TRUE(Written(lines, "Left")) << delta;
    EXPECT_FALSE(Written(lines, "Top")) << delta;
    EXPECT_FALSE(Written(lines, "DataSource")) << delta;
    EXPECT_TRUE(Written(lines, "TabStop")) << delta;

    // Written without an ancestor, this is the descendant's full text, which both ways of reading
    // below have to reproduce.
    const std::string expected = ComponentToText(descendant.get());
    {
        TGridForm copy;
        // The ancestor has to be read first: the difference leaves out what the two forms share,
        // such as Top and the data source.
        ReadComponentText(ComponentToText(ancestor.get()), &copy);
        ReadComponentText(delta, &copy);
        EXPECT_EQ(ComponentToText(&copy), expected);
    }
    {
        TGridForm copy;
        ReadBinary(Binary(ancestor.get()), &copy);
        // The binary difference is laid over the same instance, so the values it leaves out stay
        // as the ancestor's stream set them.
        ReadBinary(Binary(descendant.get(), ancestor.get()), &copy);
        auto* loaded = dynamic_cast<TDBGridVX*>(copy.FindComponent("Grid1"));
        ASSERT_NE(loaded, nullptr);
        EXPECT_EQ(loaded->GetLeft(), 24);
        EXPECT_FALSE(loaded->GetTabStop());
        EXPECT_EQ(loaded->GetColumns()->GetColumn(0)->GetWidth(), 55);
        // The result is compared as text here too, so both formats are held to the same expected
        // form.
        EXPECT_EQ(ComponentToText(&copy), expected);
    }
}

}  // namespace
}  // namespace vx::testing_grid
