/*
 * Exercises the run-time type information of published properties: listing them, asking for their
 * types, reading and writing them by name, binding events, and finding and creating classes. Most
 * checks work on a TWidget from the shared test hierarchy. Values are often set through the
 * generic functions and read back through the widget's own getters, or the other way round, so
 * both paths must reach the same state.
 */
#include <gtest/gtest.h>

#include "platform/classes/classes.h"
#include "tests/platform/classes/test_hierarchy.h"

namespace vx::test {
namespace {

// Keeps the order of the list, which the test below depends on.
std::vector<std::string> Names(const std::vector<const TPropInfo*>& props) {
    std::vector<std::string> names;
    for (const TPropInfo* p : props) names.push_back(p->Name());
    return names;
}

// Name and Tag come first because they belong to the base. The order matters beyond this test,
// since it is also the order in which the streaming tests expect properties in a form's text.
TEST(Rtti, PropertiesComeInDeclarationOrderAfterTheBaseClasses) {
    TWidget widget(nullptr);
    EXPECT_EQ(Names(GetPropList(&widget)),
              (std::vector<std::string>{"Name", "Tag", "Count", "Big", "Small", "Ratio", "Single", "Price",
                                        "When", "Shade", "Styles", "Caption", "Enabled", "Color", "Lines",
                                        "Font", "Columns", "Buddy", "OnClick", "OnCalc"}));
}

// The type name is compared as well as the kind, because several types share one: Double and
// TDateTime are both tkFloat, and Integer, Byte and TColor are all tkInteger.
struct KindCase {
    const char* property;
    TTypeKind kind;
    const char* typeName;
};

class PropertyKinds : public testing::TestWithParam<KindCase> {};

// The null check must stop the test, as the lines after it use the pointer.
TEST_P(PropertyKinds, FollowFromTheReaderType) {
    TWidget widget(nullptr);
    const TPropInfo* prop = GetPropInfo(&widget, GetParam().property);
    ASSERT_NE(prop, nullptr);
    EXPECT_EQ(prop->Kind(), GetParam().kind);
    EXPECT_EQ(GetPropType(prop).Name, GetParam().typeName);
}

INSTANTIATE_TEST_SUITE_P(Cases, PropertyKinds,
                         testing::Values(KindCase{"Count", tkInteger, "Integer"},
                                         KindCase{"Small", tkInteger, "Byte"},
                                         KindCase{"Big", tkInt64, "Int64"},
                                         KindCase{"Ratio", tkFloat, "Double"},
                                         KindCase{"When", tkFloat, "TDateTime"},
                                         KindCase{"Shade", tkEnumeration, "TShade"},
                                         KindCase{"Enabled", tkEnumeration, "Boolean"},
                                         KindCase{"Styles", tkSet, "set of TStyleItem"},
                                         KindCase{"Caption", tkString, "string"},
                                         KindCase{"Color", tkInteger, "TColor"},
                                         KindCase{"Columns", tkClass, "TColumnsLike"},
                                         KindCase{"Buddy", tkClass, "TWidget"},
                                         KindCase{"OnClick", tkMethod, "method"}));

// All four properties are of kind tkClass or hold objects, and ClassKind is what tells them apart.
// The last check ties a property's type to the same class information that the class itself gives.
TEST(Rtti, ClassPropertiesSayWhatTheyHold) {
    TWidget widget(nullptr);
    EXPECT_EQ(GetPropInfo(&widget, "Font")->PropType().ClassKind, ckPersistent);
    EXPECT_EQ(GetPropInfo(&widget, "Columns")->PropType().ClassKind, ckCollection);
    EXPECT_EQ(GetPropInfo(&widget, "Lines")->PropType().ClassKind, ckStrings);
    EXPECT_EQ(GetPropInfo(&widget, "Buddy")->PropType().ClassKind, ckComponent);
    EXPECT_EQ(GetObjectProp(&widget, "Columns"), widget.GetColumns());
    EXPECT_EQ(GetPropInfo(&widget, "Columns")->PropType().GetClassInfo(), ClassInfoOf<TColumnsLike>());
}

TEST(Rtti, AbsentPropertiesAreNil) {
    TWidget widget(nullptr);
    EXPECT_EQ(GetPropInfo(&widget, "MasterSource"), nullptr);
    // The cast picks the overload for objects. A null object yields null rather than an error, so
    // a caller may look up a property without testing the object first.
    EXPECT_EQ(GetPropInfo(static_cast<TObject*>(nullptr), "Count"), nullptr);
    EXPECT_NE(GetPropInfo(&widget, "count"), nullptr);  // names ignore case
    // Looking up information answers null for an unknown name, but reading a value through it has
    // nothing to return and raises.
    EXPECT_THROW(GetOrdProp(&widget, "Nope"), EPropertyError);
}

TEST(Rtti, TypedAccessGoesThroughReadersAndWriters) {
    TWidget widget(nullptr);
    SetOrdProp(&widget, "Count", 42);
    EXPECT_EQ(widget.GetCount(), 42);
    SetEnumProp(&widget, "Shade", "shDark");
    EXPECT_EQ(GetEnumProp(&widget, "Shade"), "shDark");
    // Spaces between the elements are accepted on input, and the text that comes back has none.
    // The last argument of GetSetProp asks for the brackets.
    SetSetProp(&widget, "Styles", "[stBold, stUnderline]");
    EXPECT_EQ(widget.GetStyles(), (TStyles{stBold, stUnderline}));
    EXPECT_EQ(GetSetProp(&widget, "Styles", true), "[stBold,stUnderline]");
    SetStrProp(&widget, "Caption", "Hi");
    EXPECT_EQ(GetStrProp(&widget, "Caption"), "Hi");
    SetFloatProp(&widget, "Ratio", 0.25);
    EXPECT_EQ(widget.GetRatio(), 0.25);
    // The smallest 64-bit value shows that nothing on the way narrows the number to 32 bits.
    SetInt64Prop(&widget, "Big", INT64_MIN);
    EXPECT_EQ(GetInt64Prop(&widget, "Big"), INT64_MIN);
    // A Boolean is an enumeration here, so it can be set through its ordinal.
    SetOrdProp(&widget, "Enabled", 0);
    EXPECT_FALSE(widget.GetEnabled());
}

// Two errors are kept apart: a value that does not fit the property's type raises
// EPropertyConvertError, while using an accessor of the wrong kind, as with a string for Count,
// raises EPropertyError.
TEST(Rtti, ValuesOutsideTheTypeAreRefused) {
    TWidget widget(nullptr);
    // A Byte ends at 255, so 256 is the first value refused.
    EXPECT_THROW(SetOrdProp(&widget, "Small", 256), EPropertyConvertError);
    EXPECT_THROW(SetOrdProp(&widget, "Shade", 3), EPropertyConvertError);
    // A set is passed as a bit mask, and 8 is bit 3, which is past the last element of the set.
    EXPECT_THROW(SetOrdProp(&widget, "Styles", 8), EPropertyConvertError);
    EXPECT_THROW(SetEnumProp(&widget, "Shade", "shPurple"), EPropertyConvertError);
    EXPECT_THROW(SetStrProp(&widget, "Count", "x"), EPropertyError);
    TTestForm form;
    // A form is a component but not a TWidget, so it is refused by class, and Buddy keeps its
    // null.
    EXPECT_THROW(SetObjectProp(&widget, "Buddy", &form), EPropertyConvertError);
    EXPECT_EQ(widget.GetBuddy(), nullptr);
}

// The form supplies the methods and the widget the event. After binding by name, calling the event
// runs the method on that form, which is checked by its effect: the recorded click and the doubled
// number.
TEST(Rtti, EventsBindToTheRootsMethodsByName) {
    TTestForm form;
    auto* widget = new TWidget(&form);
    SetMethodProp(widget, "OnClick", &form, "ButtonClick");
    EXPECT_EQ(GetMethodName(widget, "OnClick"), "ButtonClick");
    widget->OnClick(widget);
    EXPECT_EQ(form.Clicks, (std::vector<TObject*>{widget}));
    SetMethodProp(widget, "OnCalc", &form, "Twice");
    EXPECT_EQ(widget->OnCalc(21), 42);
    EXPECT_THROW(SetMethodProp(widget, "OnCalc", &form, "ButtonClick"), EPropertyError);  // other signature
    EXPECT_THROW(SetMethodProp(widget, "OnClick", &form, "Missing"), EPropertyError);
    // An empty name unbinds the event, which then tests as false.
    SetMethodProp(widget, "OnClick", &form, "");
    EXPECT_FALSE(widget->OnClick);
}

// GetClass answers null for an unknown name, where FindClass raises. Both creation calls go
// through the class information and attach the new object to the owner or collection given.
TEST(Rtti, ClassesAreFoundByNameAndCreated) {
    const TClassInfo& info = FindClass("twidget");
    EXPECT_EQ(info.ClassName(), "TWidget");
    EXPECT_TRUE(info.InheritsFrom("TComponent"));
    EXPECT_EQ(GetClass("TNoSuchClass"), nullptr);
    EXPECT_THROW(FindClass("TNoSuchClass"), EClassNotFound);
    TTestForm form;
    // The form owns the new component and frees it, so the test does not delete it.
    TComponent* created = info.CreateComponent(&form);
    EXPECT_EQ(created->GetOwner(), &form);
    EXPECT_NE(dynamic_cast<TWidget*>(created), nullptr);
    TColumnsLike columns(nullptr);
    TCollectionItem* item = FindClass("TColumnLike").CreateCollectionItem(&columns);
    EXPECT_EQ(item->GetCollection(), &columns);
}

// TPlainWidget has no table of its own, so it is described by the one of TWidget, and inherited
// properties such as Shade can still be used.
TEST(Rtti, AClassWithoutATableUsesItsNearestPublishedBase) {
    TPlainWidget plain(nullptr);
    EXPECT_EQ(GetClassInfo(&plain), ClassInfoOf<TWidget>());
    EXPECT_NE(GetPropInfo(&plain, "Shade"), nullptr);
}

TEST(Rtti, StoredTestsAndDefaults) {
    TColumnsLike columns(nullptr);
    auto* column = static_cast<TColumnLike*>(columns.Add());
    // A new column has its initial width, which its stored test leaves out. Setting 80 turns the
    // answer around.
    EXPECT_FALSE(IsStoredProp(column, "Width"));
    column->SetWidth(80);
    EXPECT_TRUE(IsStoredProp(column, "Width"));
    // Visible is left out by another rule: it declares a default, and the current value is
    // compared with that.
    const TPropInfo* visible = GetPropInfo(column, "Visible");
    EXPECT_TRUE(visible->HasDefault());
    EXPECT_TRUE(visible->IsDefaultValue(column));
}

// The path is built from the widget's name and the property that holds the collection. Item
// numbers start at 0, so the second column is [1].
TEST(Rtti, CollectionNamePathsNameTheOwnersProperty) {
    TWidget widget(nullptr);
    widget.SetName("Grid1");
    widget.GetColumns()->Add();
    widget.GetColumns()->Add();
    EXPECT_EQ(widget.GetColumns()->GetNamePath(), "Grid1.Columns");
    EXPECT_EQ(widget.GetColumns()->GetItem(1)->GetNamePath(), "Grid1.Columns[1]");
}

}  // namespace
}  // namespace vx::test
