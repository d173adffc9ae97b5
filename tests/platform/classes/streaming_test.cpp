/*
 * Tests writing component trees to streams and reading them back, in the binary format, in the
 * text format, and through the converters between them. Short helpers chain these steps, and a
 * form with many kinds of property serves as the common input. Results are compared as whole texts
 * or byte strings where possible, so anything added, lost or reordered is noticed. The Journal of
 * the test hierarchy is shared by all objects, so tests that check the order of calls clear it
 * right before the step they observe.
 */
#include <gtest/gtest.h>

#include <memory>

#include "platform/classes/classes.h"
#include "platform/rtl/resources.h"
#include "tests/platform/classes/test_hierarchy.h"

namespace vx::test {
namespace {

// With no ancestor the form is written in full. With one, just the differences from it are
// written.
std::string Binary(TComponent* root, TComponent* ancestor = nullptr) {
    TMemoryStream stream;
    stream.WriteDescendent(root, ancestor);
    return stream.DataString();
}

// Works on the stream alone, without creating components, so a difference in the text can be
// traced to what was written.
std::string ToText(const std::string& binary) {
    TMemoryStream in(binary), out;
    ObjectBinaryToText(in, out);
    return out.DataString();
}

std::string ToBinary(const std::string& text) {
    TMemoryStream in(text), out;
    ObjectTextToBinary(in, out);
    return out.DataString();
}

// Passing null makes the stream create the root from the class name it holds. The caller owns the
// result, and a read error passes through as an exception.
template <typename T = TTestForm>
std::unique_ptr<T> Read(const std::string& binary) {
    TMemoryStream in(binary);
    return std::unique_ptr<T>(dynamic_cast<T*>(in.ReadComponent(nullptr)));
}

// A form with two widgets that use every property kind and refer to each
// other (Alpha refers forward to Beta).
std::unique_ptr<TTestForm> MakeForm() {
    auto form = std::make_unique<TTestForm>();
    form->SetName("Form1");
    // The form owns both widgets, so they are freed with it and are never deleted here.
    auto* alpha = new TWidget(form.get());
    alpha->SetName("Alpha");
    auto* beta = new TWidget(form.get());
    beta->SetName("Beta");
    alpha->SetTag(-7);
    alpha->SetCount(123456);
    // Needs more than 32 bits, so the 64-bit form of integers is exercised.
    alpha->SetBig(int64_t{1} << 40);
    // Fits an unsigned byte but not a signed one, so a sign mistake would bring back a negative
    // number.
    alpha->SetSmall(200);
    // Has no exact binary representation, so the text must carry enough digits to give back the
    // very same double.
    alpha->SetRatio(0.1);
    alpha->SetSingle(2.5f);
    alpha->SetPrice(19.99);
    alpha->SetWhen(45000.75);
    alpha->SetShade(shDark);
    alpha->SetStyles({stBold, stUnderline});
    // Mixes letters outside ASCII, both kinds of quote and control characters, which the text
    // format has to quote or write as codes.
    alpha->SetCaption("Grüße, it's \"quoted\"\n\ttab");
    alpha->SetEnabled(false);
    alpha->SetColor(clRed);
    alpha->GetLines()->Add("first line");
    alpha->GetLines()->Add("");
    // Longer than 255 characters, so its length no longer fits in a single byte. The caption of
    // Beta does the same for a string property.
    alpha->GetLines()->Add(std::string(300, 'x'));
    alpha->GetFont()->SetSize(12);
    alpha->GetFont()->SetStyle({stItalic});
    alpha->GetFont()->SetColor(0x123456);
    auto* c0 = static_cast<TColumnLike*>(alpha->GetColumns()->Add());
    c0->SetFieldName("NAME");
    c0->SetWidth(120);
    c0->GetTitle()->SetCaption("Customer|Name");
    c0->GetTitle()->GetFont()->SetName("Serif");
    c0->GetPickList()->Add("a");
    c0->GetPickList()->Add("b");
    auto* c1 = static_cast<TColumnLike*>(alpha->GetColumns()->Add());
    c1->SetFieldName("AMOUNT");
    c1->SetVisible(false);
    alpha->SetBuddy(beta);
    alpha->Secret = 99;
    // The length is given because the data starts with a zero byte, at which a plain literal would
    // end.
    alpha->Data = std::string("\x00\x01\xFE\xFF", 4);
    SetMethodProp(alpha, "OnClick", form.get(), "ButtonClick");
    SetMethodProp(alpha, "OnCalc", form.get(), "Twice");
    // Closes a ring: whichever widget is read first refers to one that does not exist yet or is
    // not complete, so references have to be resolved after reading.
    beta->SetBuddy(alpha);
    beta->SetCaption(std::string(400, 'y'));
    return form;
}

// Gives null both when the name is not found and when the component is of another class.
TWidget* Widget(TComponent* form, const char* name) { return dynamic_cast<TWidget*>(form->FindComponent(name)); }

}  // namespace

// Like a data grid: its published Columns is never stored; the columns go
// through a defined property of the same name, written when customised.
class TGridLike : public TComponent {
public:
    // The collection is created with this component as its owner, and the unique_ptr frees it.
    explicit TGridLike(TComponent* owner) : TComponent(owner), FColumns(std::make_unique<TColumnsLike>(this)) {}
    TColumnsLike* GetColumns() const { return FColumns.get(); }
    // The same definition serves reading and writing: the filer gets a callback for each and uses
    // the one it needs. The last argument says whether there is anything to write, so a grid
    // without columns leaves no entry.
    void DefineProperties(TFiler& filer) override {
        TComponent::DefineProperties(filer);
        filer.DefineProperty(
            "Columns",
            [this](TReader& reader) {
                Journal().push_back("ReadColumns");
                // Columns already present are dropped, so that the ones read replace them instead
                // of being added.
                FColumns->Clear();
                // Takes the tag that announces the collection, leaving the reader at the items
                // that ReadCollection expects.
                reader.ReadValue();
                reader.ReadCollection(FColumns.get());
            },
            [this](TWriter& writer) {
                Journal().push_back("WriteColumns");
                writer.WriteCollection(FColumns.get());
            },
            FColumns->GetCount() > 0);
    }

private:
    std::unique_ptr<TColumnsLike> FColumns;
};

}  // namespace vx::test

namespace vx {
VX_PUBLISHED(test::TGridLike, TComponent) {
    // Stays published so that it can be found by name, but is not stored, or the columns would be
    // written twice: once here and once by DefineProperties.
    Property("Columns", &test::TGridLike::GetColumns).Stored(false);
}
}  // namespace vx

namespace vx::test {
namespace {

// The copy is read from the binary made out of the text, so a loss in either converter would show
// in the checks below, as well as one in the writer or the reader.
TEST(Streaming, EveryPropertyKindSurvivesBothFormatsAndTheConverters) {
    auto form = MakeForm();
    const std::string binary = Binary(form.get());
    const std::string text = ToText(binary);
    EXPECT_EQ(ToBinary(text), binary);

    auto copy = Read(ToBinary(text));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetName(), "Form1");
    EXPECT_EQ(ToText(Binary(copy.get())), text);

    TWidget* alpha = Widget(copy.get(), "Alpha");
    TWidget* beta = Widget(copy.get(), "Beta");
    ASSERT_TRUE(alpha && beta);
    EXPECT_EQ(alpha->GetTag(), -7);
    EXPECT_EQ(alpha->GetBig(), int64_t{1} << 40);
    EXPECT_EQ(alpha->GetSmall(), 200);
    EXPECT_EQ(alpha->GetRatio(), 0.1);
    EXPECT_EQ(alpha->GetSingle(), 2.5f);
    // Price is kept as currency with four decimals, so it is compared with the small tolerance of
    // this macro, unlike the other floating-point values.
    EXPECT_DOUBLE_EQ(alpha->GetPrice(), 19.99);
    EXPECT_EQ(alpha->GetWhen(), 45000.75);
    EXPECT_EQ(alpha->GetShade(), shDark);
    EXPECT_EQ(alpha->GetStyles(), (TStyles{stBold, stUnderline}));
    EXPECT_EQ(alpha->GetCaption(), "Grüße, it's \"quoted\"\n\ttab");
    EXPECT_FALSE(alpha->GetEnabled());
    EXPECT_EQ(alpha->GetColor(), clRed);
    EXPECT_EQ(alpha->GetLines()->ToVector(), (std::vector<std::string>{"first line", "", std::string(300, 'x')}));
    EXPECT_EQ(alpha->GetFont()->GetSize(), 12);
    EXPECT_EQ(alpha->GetFont()->GetColor(), 0x123456);
    ASSERT_EQ(alpha->GetColumns()->GetCount(), 2);
    EXPECT_EQ(alpha->GetColumns()->Column(0)->GetTitle()->GetCaption(), "Customer|Name");
    EXPECT_EQ(alpha->GetColumns()->Column(0)->GetTitle()->GetFont()->GetName(), "Serif");
    EXPECT_EQ(alpha->GetColumns()->Column(0)->GetPickList()->GetCommaText(), "a,b");
    EXPECT_EQ(alpha->GetColumns()->Column(0)->GetWidth(), 120);
    EXPECT_FALSE(alpha->GetColumns()->Column(1)->GetVisible());
    EXPECT_EQ(alpha->GetBuddy(), beta);
    EXPECT_EQ(beta->GetBuddy(), alpha);
    EXPECT_EQ(alpha->Secret, 99);
    EXPECT_EQ(alpha->Data, std::string("\x00\x01\xFE\xFF", 4));
    alpha->OnClick(alpha);
    // The click lands on the copied form, which shows that the event was bound to the new root and
    // not to the one it was written from.
    EXPECT_EQ(copy->Clicks, (std::vector<TObject*>{alpha}));
    EXPECT_EQ(alpha->OnCalc(5), 10);
}

// Fixes the text format down to the indentation. Names stand in the object lines, properties of
// Font and Title are written as dotted paths, and Tag and the other properties left at their
// defaults do not appear.
TEST(Streaming, TheTextFormLooksAsExpected) {
    TTestForm form;
    form.SetName("Form1");
    auto* w = new TWidget(&form);
    w->SetName("W");
    w->SetCount(3);
    w->SetShade(shLight);
    w->SetStyles({stBold, stItalic});
    w->SetCaption("It's\nok");
    w->SetColor(clRed);
    w->GetLines()->Add("one");
    w->GetLines()->Add("two");
    w->GetFont()->SetSize(12);
    auto* column = static_cast<TColumnLike*>(w->GetColumns()->Add());
    column->SetFieldName("A");
    column->GetTitle()->SetCaption("Alpha");
    // Two bytes, written as the hex digits 0A0B between braces.
    w->Data = "\x0A\x0B";
    SetMethodProp(w, "OnClick", &form, "ButtonClick");
    EXPECT_EQ(ComponentToText(&form),
              "object Form1: TTestForm\n"
              "  object W: TWidget\n"
              "    Count = 3\n"
              "    Shade = shLight\n"
              "    Styles = [stBold, stItalic]\n"
              "    Caption = 'It''s'#10'ok'\n"
              "    Color = clRed\n"
              "    Lines.Strings = (\n"
              "      'one'\n"
              "      'two')\n"
              "    Font.Size = 12\n"
              "    Columns = <\n"
              "      item\n"
              "        FieldName = 'A'\n"
              "        Title.Caption = 'Alpha'\n"
              "      end>\n"
              "    OnClick = ButtonClick\n"
              "    Data = {\n"
              "      0A0B}\n"
              "  end\n"
              "end\n");
}

TEST(Streaming, DefaultsAndFalseStoredTestsAreNotWritten) {
    TTestForm form;
    form.SetName("F");
    auto* w = new TWidget(&form);
    w->SetName("W");
    // The column has nothing to store, but its empty item is still written, because the number of
    // items is part of the collection's state.
    w->GetColumns()->Add();
    // Count has no default and is always written; the column's Width is
    // 64, which its stored test leaves out; Visible equals its default;
    // the fonts keep their default name.
    EXPECT_EQ(ComponentToText(&form),
              "object F: TTestForm\n"
              "  object W: TWidget\n"
              "    Count = 0\n"
              "    Columns = <\n"
              "      item\n"
              "      end>\n"
              "  end\n"
              "end\n");
}

TEST(Streaming, ReadingHappensWhileLoadingAndLoadedFollowsTheFixups) {
    auto form = MakeForm();
    const std::string binary = Binary(form.get());
    // Building and writing the form may leave entries of their own, so the journal is emptied
    // before the read.
    Journal().clear();
    auto copy = Read(binary);
    // All the properties are read before the first Loaded call, and the root is told before its
    // children. Each widget already knows its buddy by then, so the references were resolved in
    // between.
    EXPECT_EQ(Journal(), (std::vector<std::string>{"Alpha.Count while loading", "Beta.Count while loading",
                                                   "Loaded Form1",
                                                   "Loaded Alpha buddy Beta", "Loaded Beta buddy Alpha"}));
    for (int i = 0; i < copy->GetComponentCount(); ++i)
        EXPECT_FALSE(copy->GetComponent(i)->GetComponentState().Contains(csLoading));
}

// The stream fills the object it is given and returns that same pointer. The target starts without
// children, so both widgets are created by the read and owned by it.
TEST(Streaming, ReadComponentFillsAnExistingInstance) {
    auto form = MakeForm();
    TMemoryStream stream(Binary(form.get()));
    TTestForm target;
    EXPECT_EQ(stream.ReadComponent(&target), &target);
    EXPECT_EQ(target.GetName(), "Form1");
    EXPECT_EQ(target.GetComponentCount(), 2);
    EXPECT_EQ(Widget(&target, "Alpha")->GetCount(), 123456);
}

// Alpha is listed although nothing in it changed, while for Beta just the two altered values
// appear. Secret is a defined property and takes part in the comparison like the published ones.
TEST(Streaming, WithAnAncestorOnlyDifferencesAreWritten) {
    auto ancestor = MakeForm();
    auto descendant = Read(Binary(ancestor.get()));
    Widget(descendant.get(), "Beta")->SetCaption("changed");
    Widget(descendant.get(), "Beta")->Secret = 5;
    const std::string text = ToText(Binary(descendant.get(), ancestor.get()));
    EXPECT_EQ(text,
              "inherited Form1: TTestForm\n"
              "  inherited Alpha: TWidget\n"
              "  end\n"
              "  inherited Beta: TWidget\n"
              "    Caption = 'changed'\n"
              "    Secret = 5\n"
              "  end\n"
              "end\n");

    // Read over a copy of the ancestor, the difference gives the descendant.
    auto rebuilt = Read(Binary(ancestor.get()));
    // The word "inherited" makes the reader look for the existing component of that name, so the
    // two values are laid over the copy of the ancestor.
    TMemoryStream stream(ToBinary(text));
    stream.ReadComponent(rebuilt.get());
    EXPECT_EQ(ComponentToText(rebuilt.get()), ComponentToText(descendant.get()));
}

// The collections are compared by content, not by address. One changed column is enough for the
// property to be written, with its items listed again.
TEST(Streaming, ChangedCollectionsAreWrittenWholeAgainstTheAncestor) {
    auto ancestor = MakeForm();
    auto descendant = Read(Binary(ancestor.get()));
    TColumnsLike* columns = Widget(descendant.get(), "Alpha")->GetColumns();
    EXPECT_TRUE(CollectionsEqual(columns, Widget(ancestor.get(), "Alpha")->GetColumns()));
    columns->Column(1)->SetFieldName("TOTAL");
    EXPECT_FALSE(CollectionsEqual(columns, Widget(ancestor.get(), "Alpha")->GetColumns()));
    const std::string text = ToText(Binary(descendant.get(), ancestor.get()));
    EXPECT_NE(text.find("Columns = <"), std::string::npos);
    EXPECT_NE(text.find("FieldName = 'TOTAL'"), std::string::npos);
    EXPECT_EQ(text.find("FieldName = 'NAME'"), std::string::npos);  // equal to the ancestor's item
}

TEST(Streaming, FormTextsAreReadFromNamedResources) {
    RegisterResource("TESTFORMRESOURCE",
                     "object Form9: TTestForm\n"
                     "  object Btn: TWidget\n"
                     "    Caption = 'Press'#32'me'\n"
                     "    OnClick = ButtonClick\n"
                     "  end\n"
                     "end\n");
    // The resource is found although the case of its name differs from the one registered. The
    // code #32 between the quoted parts is a space, hence "Press me".
    std::unique_ptr<TComponent> form(ReadComponentRes("TestFormResource", nullptr));
    ASSERT_NE(dynamic_cast<TTestForm*>(form.get()), nullptr);
    EXPECT_EQ(Widget(form.get(), "Btn")->GetCaption(), "Press me");
    EXPECT_THROW(ReadComponentRes("NOSUCHFORM", nullptr), EResNotFound);
}

TEST(Streaming, TextExtrasAreAccepted) {
    // Line continuations, hex numbers, code points, item positions and an
    // unnamed child.
    const std::string text =
        "\xEF\xBB\xBF"
        "object Form1: TTestForm\n"
        "  object W: TWidget\n"
        "    Count = $10\n"
        "    Caption = 'ab' +\n"
        "      'cd'#$263A\n"
        "    Columns = <\n"
        "      item [0]\n"
        "        FieldName = 'X'\n"
        "      end>\n"
        "  end\n"
        "  object TWidget\n"
        "  end\n"
        "end\n";
    auto form = Read(ToBinary(text));
    TWidget* w = Widget(form.get(), "W");
    ASSERT_NE(w, nullptr);
    // $10 is hexadecimal, so the count is 16.
    EXPECT_EQ(w->GetCount(), 16);
    // The plus sign joins the two lines, and #$263A adds one code point, so the pieces form a
    // single string.
    EXPECT_EQ(w->GetCaption(), "abcd\u263A");
    EXPECT_EQ(w->GetColumns()->Column(0)->GetFieldName(), "X");
    // The second component is the one without a name, which can be counted but not found by name.
    EXPECT_EQ(form->GetComponentCount(), 2);
}

TEST(Streaming, ANonStoredPublishedPropertyIsReadByTheDefinedOneOfTheSameName) {
    TTestForm form;
    form.SetName("Form1");
    auto* grid = new TGridLike(&form);
    grid->SetName("Grid");
    static_cast<TColumnLike*>(grid->GetColumns()->Add())->SetFieldName("ID");
    // Adding the column is over by now, so the journal will hold just the calls made by writing
    // and reading.
    Journal().clear();
    const std::string binary = Binary(&form);
    EXPECT_NE(ToText(binary).find("    Columns = <\n      item\n        FieldName = 'ID'\n"), std::string::npos);
    auto copy = Read(binary);
    // One entry for each direction shows that the columns went through the defined property once,
    // and not also through the published one.
    EXPECT_EQ(Journal(), (std::vector<std::string>{"WriteColumns", "ReadColumns", "Loaded Form1"}));
    auto* read = dynamic_cast<TGridLike*>(copy->FindComponent("Grid"));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->GetColumns()->Column(0)->GetFieldName(), "ID");
}

// A reference to a component of another form is written as the root's name, a dot and the
// component's name. Reading it needs someone who can find that root.
TEST(Streaming, ReferencesToOtherRootsGoThroughTheGlobalFinder) {
    TTestForm dataModule;
    dataModule.SetName("Data1");
    auto* source = new TWidget(&dataModule);
    source->SetName("Source");
    TTestForm form;
    form.SetName("Form1");
    auto* grid = new TWidget(&form);
    grid->SetName("Grid");
    grid->SetBuddy(source);
    const std::string binary = Binary(&form);
    EXPECT_NE(ToText(binary).find("Buddy = Data1.Source"), std::string::npos);

    TMemoryStream withoutFinder(binary);
    // No finder knows Data1 yet, so the reference stays unresolved and the read fails instead of
    // leaving Buddy empty.
    EXPECT_THROW(withoutFinder.ReadComponent(nullptr), EReadError);

    // Returns the previous finder, which is put back right after the read. The new one refers to a
    // local variable and must not be called once this test has ended.
    TFindGlobalComponent old = SetFindGlobalComponent(
        [&](std::string_view name) -> TComponent* { return name == "Data1" ? &dataModule : nullptr; });
    auto copy = Read(binary);
    SetFindGlobalComponent(old);
    EXPECT_EQ(Widget(copy.get(), "Grid")->GetBuddy(), source);
}

// Outside the designer a handler name without a method is an error. At design time the method may
// not be written yet, so the name is kept, or saving the form again would lose it.
TEST(Streaming, EventHandlersMissingFromTheRootAreKeptByNameInTheDesigner) {
    const std::string text =
        "object Form1: TTestForm\n"
        "  object W: TWidget\n"
        "    OnClick = NotWrittenYet\n"
        "  end\n"
        "end\n";
    TTestForm form;
    // Must be set before reading, since the widget takes the designing state over from the form
    // when it is created.
    form.SetDesigning(true);
    TMemoryStream stream(ToBinary(text));
    stream.ReadComponent(&form);
    EXPECT_EQ(GetMethodName(Widget(&form, "W"), "OnClick"), "NotWrittenYet");
}

}  // namespace
}  // namespace vx::test
