/*
 * Checks when the grid rebuilds its layout and what the rebuild yields: which columns exist, which
 * fields they show, how many slots are fixed, and how high the title row is. Many tests read
 * GetLayoutPassCount before an action and compare the difference afterwards, so passes run during
 * setup don't matter. Layout changes arrive three ways: directly through LayoutChanged, batched
 * between BeginLayout and EndLayout, or posted as CM_DEFERLAYOUT and run by Sim.ProcessMessages.
 * With the indicator shown, it takes grid slot 0, so column i of the collection sits in slot i +
 * 1.
 */
#include "tests/support/db_grid.h"

#include "platform/controls/menus.h"
#include "platform/win/winapi.h"

namespace vx::testing_grid {
namespace {

using Layout = GridFixture;

TEST_F(Layout, WithoutDataSourceOneColumnWithoutFieldRemains) {
    Grid->LayoutChanged();
    ASSERT_EQ(Grid->GetColumns()->GetCount(), 1);
    EXPECT_NE(dynamic_cast<TPassthroughColumn*>(Column(0)), nullptr);
    EXPECT_EQ(Column(0)->GetField(), nullptr);
    // Two slots are the indicator plus the one column, and two rows are the title plus one data
    // row, which stays even with nothing to show.
    EXPECT_EQ(Grid->GetColCount(), 2);
    EXPECT_EQ(Grid->GetRowCount(), 2);
    EXPECT_EQ(Grid->GetColumns()->GetState(), csDefault);
}

TEST_F(Layout, DefaultColumnsFollowTheVisibleFields) {
    AddRecords(3);
    Data->FieldByName("Name")->SetVisible(false);
    Grid->SetDataSource(Source);
    ASSERT_EQ(Grid->GetColumns()->GetCount(), 2);
    EXPECT_EQ(Column(0)->GetField(), Data->FieldByName("ID"));
    EXPECT_EQ(Column(1)->GetField(), Data->FieldByName("Amount"));
    // One indicator slot plus the two visible fields; the hidden "Name" gets no column at all,
    // unlike a hidden column, which keeps its slot.
    EXPECT_EQ(Grid->GetColCount(), 3);
    EXPECT_EQ(Grid->GetFixedCols(), 1);
    // Widths from the display widths: (7 - 0) x DisplayWidth + 0 + 4.
    const int idWidth = 7 * Data->FieldByName("ID")->GetDisplayWidth() + 4;
    EXPECT_EQ(RawWidths(), (std::vector<int>{11, idWidth, 7 * Data->FieldByName("Amount")->GetDisplayWidth() + 4}));

    Data->FieldByName("Name")->SetVisible(true);
    Grid->LayoutChanged();
    ASSERT_EQ(Grid->GetColumns()->GetCount(), 3);
    EXPECT_EQ(Column(1)->GetField(), Data->FieldByName("Name"));
}

TEST_F(Layout, AFieldLayoutChangeOfTheDatasetLaysOutAgain) {
    AddRecords(3);
    Grid->SetDataSource(Source);
    const int before = Grid->GetLayoutPassCount();
    Data->FieldByName("Name")->SetVisible(false);
    // No LayoutChanged here: hiding the field must reach the grid through the dataset. The bound
    // is "at least one" because the test doesn't fix how many notifications the change sends.
    EXPECT_GE(Grid->GetLayoutPassCount() - before, 1);
    EXPECT_EQ(Grid->GetColumns()->GetCount(), 2);
    // The flag must be down again once the pass is over, or later passes would also count as
    // started by the dataset.
    EXPECT_FALSE(Grid->GetLayoutFromDataset());
    // Widths of made-up columns stay unassigned through such a layout.
    EXPECT_FALSE(Column(0)->GetAssignedValues().Contains(cvWidth));
}

TEST_F(Layout, CustomizedColumnsMapByNameAndUnknownNamesHaveNoField) {
    AddRecords(2);
    Grid->SetDataSource(Source);
    // The lock keeps a pass from running between Clear and the first AddColumn, when the
    // collection is empty and the grid would fall back to a default column.
    Grid->BeginLayout();
    Grid->GetColumns()->Clear();
    AddColumn("Amount");
    AddColumn("Missing");
    Grid->EndLayout();
    ASSERT_EQ(Grid->GetColumns()->GetState(), csCustomized);
    // The unmatched name still counts as a field position: index 1 exists but returns null, so
    // callers have to check ValidFieldIndex or the pointer before using it.
    EXPECT_EQ(Grid->GetFieldCount(), 2);
    EXPECT_EQ(Grid->GetFields(0), Data->FieldByName("Amount"));
    EXPECT_EQ(Grid->GetFields(1), nullptr);
    EXPECT_FALSE(Grid->ValidFieldIndex(1));
    EXPECT_FALSE(Grid->GetDataLink()->GetDefaultFields());
    EXPECT_EQ(Column(1)->GetField(), nullptr);
    EXPECT_EQ(Column(1)->GetTitle()->GetCaption(), "Missing");
    // With no field there is no display width to derive from, so the grid's default column width
    // applies, and the caption falls back to the field name.
    EXPECT_EQ(Column(1)->GetWidth(), Grid->GetDefaultColWidth());
    EXPECT_EQ(Grid->GetColCount(), 3);
}

TEST_F(Layout, PassThroughColumnsAfterACustomizedOneStay) {
    Grid->BeginLayout();
    Grid->GetColumns()->Clear();
    Grid->GetColumns()->Add();
    // The constructor puts the column into the collection it is given, so the returned pointer
    // needs no keeping.
    new TPassthroughColumn(Grid->GetColumns());
    new TPassthroughColumn(Grid->GetColumns());
    Grid->EndLayout();
    EXPECT_EQ(Grid->GetColumns()->GetCount(), 3);
}

TEST_F(Layout, PassThroughColumnsMixedWithACustomizedOneAreFreed) {
    Grid->BeginLayout();
    Grid->GetColumns()->Clear();
    new TPassthroughColumn(Grid->GetColumns());
    TColumnVX* own = Grid->GetColumns()->Add();
    new TPassthroughColumn(Grid->GetColumns());
    Grid->EndLayout();
    // Order decides: one pass-through column ahead of the ordinary one makes the pass free both,
    // including the trailing one that would have stayed by itself. The ordinary column must
    // survive as the same object.
    ASSERT_EQ(Grid->GetColumns()->GetCount(), 1);
    EXPECT_EQ(Column(0), own);
    EXPECT_EQ(Grid->GetColumns()->GetState(), csCustomized);
}

// The frozen count covers visible columns only, while fixedCols is in grid slots: the indicator,
// the frozen visible columns, and the hidden ones before, between or directly after them.
struct FrozenCase {
    int frozen;
    std::vector<bool> visible;
    int fixedCols;
};

class Frozen : public GridFixture, public testing::WithParamInterface<FrozenCase> {};

TEST_P(Frozen, HiddenColumnsAmongAndAfterTheFrozenOnesDoNotScroll) {
    const FrozenCase& c = GetParam();
    Grid->BeginLayout();
    for (bool visible : c.visible) Grid->GetColumns()->Add()->SetVisible(visible);
    Grid->SetFrozenCols(c.frozen);
    Grid->EndLayout();
    EXPECT_EQ(Grid->GetFixedCols(), c.fixedCols);
    // Hidden columns keep a slot without pixels (-1 with column lines).
    for (int i = 0; i < int(c.visible.size()); ++i) {
        if (!c.visible[i]) {
            EXPECT_EQ(Grid->GetColWidths(i + 1), -1);
        }
    }
}

// In the first case hidden columns 0 and 2 join visible 1 and 3, giving 1 + 2 + 2 = 5. With three
// hidden columns the sum would be 4, which is the whole grid, so it stops at 3 and leaves one slot
// unfixed.
INSTANTIATE_TEST_SUITE_P(Cases, Frozen,
                         testing::Values(FrozenCase{2, {false, true, false, true, true}, 1 + 2 + 2},
                                         FrozenCase{1, {true, false, false, true}, 1 + 1 + 2},
                                         FrozenCase{0, {false, true, true}, 1 + 0 + 1},
                                         FrozenCase{0, {false, false, false}, 3},
                                         FrozenCase{1, {true, true, true}, 2}));

TEST_F(Layout, FrozenColumnsUpToTheVisibleCountAreRefusedByTheBaseGrid) {
    Grid->BeginLayout();
    Grid->GetColumns()->Add();
    Grid->GetColumns()->Add();
    Grid->CancelLayout();
    // Freezing both columns plus the indicator would leave no slot to scroll, so the base grid
    // throws. The exception passes through the grid's own locking, and the three counters below
    // must still return to zero; one left raised would hold back later layouts.
    EXPECT_THROW(Grid->SetFrozenCols(2), EInvalidGridOperation);
    EXPECT_EQ(Grid->GetLayoutLock(), 0);
    EXPECT_EQ(Grid->GetUpdateLock(), 0);
    EXPECT_EQ(Grid->GetColumns()->GetUpdateCount(), 0);
}

TEST_F(Layout, OnlyTheOutermostEndLayoutRunsThePass) {
    Grid->LayoutChanged();
    const int before = Grid->GetLayoutPassCount();
    Grid->BeginLayout();
    Grid->BeginLayout();
    Grid->SetFrozenCols(0);
    Grid->GetColumns()->Add();
    // The inner EndLayout only lowers the lock count. The two changes made under the lock share
    // the single pass run by the outer one.
    Grid->EndLayout();
    EXPECT_EQ(Grid->GetLayoutPassCount() - before, 0);
    Grid->EndLayout();
    EXPECT_EQ(Grid->GetLayoutPassCount() - before, 1);

    Grid->BeginLayout();
    Grid->BeginLayout();
    // CancelLayout releases a level without running a pass, so even the outermost one leaves the
    // count at 1.
    Grid->CancelLayout();
    Grid->CancelLayout();
    EXPECT_EQ(Grid->GetLayoutPassCount() - before, 1);
    EXPECT_EQ(Grid->GetLayoutLock(), 0);
}

TEST_F(Layout, ALayoutRequestedUnderBeginUpdateIsDropped) {
    const int before = Grid->GetLayoutPassCount();
    Grid->BeginUpdate();
    Grid->LayoutChanged();
    Grid->EndUpdate();
    // Pumping the queue shows that the request was dropped and not merely postponed: nothing was
    // posted for later. Code that needs the layout after an update lock must ask again or use
    // PostDeferredLayout.
    Sim.ProcessMessages();
    EXPECT_EQ(Grid->GetLayoutPassCount() - before, 0);
}

TEST_F(Layout, DeferredLayoutRunsOnceLater) {
    const int before = Grid->GetLayoutPassCount();
    Grid->PostDeferredLayout();
    // The second request finds one already waiting and adds none, so a burst of requests costs one
    // pass.
    Grid->PostDeferredLayout();
    EXPECT_EQ(Grid->GetLayoutPassCount() - before, 0);
    Sim.ProcessMessages();
    EXPECT_EQ(Grid->GetLayoutPassCount() - before, 1);
}

TEST_F(Layout, ALayoutPassTakesAWaitingDeferredRequest) {
    Grid->PostDeferredLayout();
    Grid->LayoutChanged();
    // Read after LayoutChanged on purpose, so the zero below concerns only the posted request,
    // which that pass has already satisfied.
    const int before = Grid->GetLayoutPassCount();
    Sim.ProcessMessages();
    EXPECT_EQ(Grid->GetLayoutPassCount() - before, 0);
}

TEST_F(Layout, DeferredLayoutWaitsWhileLocked) {
    const int before = Grid->GetLayoutPassCount();
    Grid->BeginUpdate();
    Grid->PostDeferredLayout();
    MSG msg;
    // The message is taken out by hand and delivered with Perform, so the handler runs exactly
    // once under the lock and its repost can be inspected.
    ASSERT_TRUE(PeekMessage(msg, Grid->GetHandle(), CM_DEFERLAYOUT, CM_DEFERLAYOUT, PM_REMOVE));
    Grid->Perform(CM_DEFERLAYOUT);
    EXPECT_EQ(Grid->GetLayoutPassCount() - before, 0);
    // The request went back into the queue, once.
    EXPECT_TRUE(PeekMessage(msg, Grid->GetHandle(), CM_DEFERLAYOUT, CM_DEFERLAYOUT, PM_REMOVE));
    EXPECT_FALSE(PeekMessage(msg, Grid->GetHandle(), CM_DEFERLAYOUT, CM_DEFERLAYOUT, PM_NOREMOVE));
    // The check above removed the reposted message, so it is put back before unlocking; otherwise
    // there would be nothing left to run the pass.
    PostMessage(Grid->GetHandle(), CM_DEFERLAYOUT, 0, 0);
    Grid->EndUpdate();
    Sim.ProcessMessages();
    EXPECT_EQ(Grid->GetLayoutPassCount() - before, 1);
}

// The options that need a layout pass when they change.
const TDBGridOptions LayoutOptions{dgEditing,  dgAlwaysShowEditor, dgTitles,    dgIndicator,
                                   dgColLines, dgRowLines,         dgRowSelect, dgAlwaysShowSelection};

TEST(GridOptionSets, TheNamedSetsHoldTheDocumentedMembers) {
    EXPECT_EQ(DefaultDBGridOptions, TDBGridOptions(3325));
    EXPECT_EQ(DefaultDBGridVxOptions, TDBGridVxOptions(97));
    // Comparing with raw numbers pins each option's bit position as well as its membership, so
    // reordering the enum fails here. 0x36F has eight bits set, one for each option listed in
    // LayoutOptions.
    EXPECT_EQ(LayoutOptions, TDBGridOptions(0x36F));
}

TEST_F(Layout, DefaultOptionsTranslateToTheBaseOptions) {
    EXPECT_EQ(Grid->GetOptions(), DefaultDBGridOptions);
    EXPECT_EQ(Grid->GetOptionsVx(), DefaultDBGridVxOptions);
    // The qualified call reads the base grid's own option set, which the derived GetOptions hides.
    // Switching an option on and off again must bring back exactly the same bits.
    EXPECT_EQ(Grid->TCustomGrid::GetOptions().Bits(), 0xE8Fu);
    Grid->SetOptions(DefaultDBGridOptions + dgAlwaysShowEditor);
    Grid->SetOptions(DefaultDBGridOptions);
    EXPECT_EQ(Grid->TCustomGrid::GetOptions().Bits(), 0xE8Fu);
}

class OptionChange : public GridFixture, public testing::WithParamInterface<TDBGridOption> {};

// Each option is flipped from its default, so both adding and removing are covered. Adding
// dgRowSelect also drops dgEditing, yet still costs one pass.
TEST_P(OptionChange, LaysOutOnceExactlyForTheLayoutOptions) {
    const TDBGridOption option = GetParam();
    const TDBGridOptions toggled =
        DefaultDBGridOptions.Contains(option) ? DefaultDBGridOptions - option : DefaultDBGridOptions + option;
    const int before = Grid->GetLayoutPassCount();
    Grid->SetOptions(toggled);
    EXPECT_EQ(Grid->GetLayoutPassCount() - before, LayoutOptions.Contains(option) ? 1 : 0);
}

// A new option belongs in this list and, if changing it needs a pass, in LayoutOptions too.
INSTANTIATE_TEST_SUITE_P(EveryOption, OptionChange,
                         testing::Values(dgEditing, dgAlwaysShowEditor, dgTitles, dgIndicator, dgColumnResize,
                                         dgColLines, dgRowLines, dgTabs, dgRowSelect, dgAlwaysShowSelection,
                                         dgConfirmDelete, dgCancelOnExit, dgMultiSelect));

TEST_F(Layout, RowSelectRemovesEditing) {
    // Row selection wins over both editing options, even when one is requested in the same call.
    // The set read back can therefore differ from the set passed in.
    Grid->SetOptions(Grid->GetOptions() + dgRowSelect + dgAlwaysShowEditor);
    EXPECT_FALSE(Grid->GetOptions().Contains(dgEditing));
    EXPECT_FALSE(Grid->GetOptions().Contains(dgAlwaysShowEditor));
    const TGridOptions base = Grid->TCustomGrid::GetOptions();
    EXPECT_TRUE(base.Contains(goRowSelect));
    EXPECT_FALSE(base.Contains(goEditing));
}

TEST_F(Layout, OnlyOptionsThatChangeTheLayoutStartAPass) {
    const int before = Grid->GetLayoutPassCount();
    Grid->SetOptions(Grid->GetOptions());
    Grid->SetOptions(Grid->GetOptions() - dgTabs - dgConfirmDelete + dgMultiSelect);
    EXPECT_EQ(Grid->GetLayoutPassCount() - before, 0);
    // Skipping the pass doesn't skip the translation: the base grid's options are updated either
    // way.
    EXPECT_FALSE(Grid->TCustomGrid::GetOptions().Contains(goTabs));
    Grid->SetOptions(Grid->GetOptions() - dgIndicator);
    EXPECT_EQ(Grid->GetLayoutPassCount() - before, 1);
    EXPECT_EQ(Grid->GetIndicatorOffset(), 0);
    EXPECT_EQ(Grid->GetColCount(), Grid->GetColumns()->GetCount());
    // SetOptionsVx runs a pass even for an unchanged set, unlike SetOptions above, which is why
    // the count goes from 1 to 2.
    Grid->SetOptionsVx(Grid->GetOptionsVx());
    EXPECT_EQ(Grid->GetLayoutPassCount() - before, 2);
}

TEST_F(Layout, WithoutTitlesTheDataStartsAtRowZero) {
    Grid->SetOptions(Grid->GetOptions() - dgTitles);
    EXPECT_EQ(Grid->GetTitleOffset(), 0);
    EXPECT_EQ(Grid->GetFixedRows(), 0);
    EXPECT_EQ(Grid->GetRowCount(), 1);
}

TEST_F(Layout, RemovingAFieldWhileControlsAreDisabledDefersTheLayout) {
    AddRecords(2);
    Grid->SetDataSource(Source);
    Grid->GetColumns()->SetState(csCustomized);
    ASSERT_EQ(Column(1)->GetField(), Data->FieldByName("Name"));
    Data->DisableControls();
    int before = Grid->GetLayoutPassCount();
    // Notification is called directly, so the field itself stays alive in the dataset and only the
    // grid's reaction is tested.
    Grid->Notification(Data->FieldByName("Name"), opRemove);
    EXPECT_EQ(Grid->GetLayoutPassCount() - before, 0);
    EXPECT_EQ(Grid->GetLayoutLock(), 0);
    Data->EnableControls();
    // Read again because enabling the controls may itself lay out; only the pass from the queued
    // request should be counted.
    before = Grid->GetLayoutPassCount();
    Sim.ProcessMessages();
    EXPECT_EQ(Grid->GetLayoutPassCount() - before, 1);
}

TEST_F(Layout, RemovingAFieldRunsTheLayoutAtOnce) {
    AddRecords(2);
    Grid->SetDataSource(Source);
    Grid->GetColumns()->SetState(csCustomized);
    const int before = Grid->GetLayoutPassCount();
    Grid->Notification(Data->FieldByName("Name"), opRemove);
    EXPECT_EQ(Grid->GetLayoutPassCount() - before, 1);
}

TEST_F(Layout, TheSameDataSourceTwiceDoesNothing) {
    Grid->SetDataSource(Source);
    const int before = Grid->GetLayoutPassCount();
    Grid->SetDataSource(Source);
    EXPECT_EQ(Grid->GetLayoutPassCount() - before, 0);
}

TEST_F(Layout, FreeingTheDataSourceUnbindsTheGrid) {
    AddRecords(2);
    Grid->SetDataSource(Source);
    delete Source;
    // Cleared so that nothing later uses the deleted object. The grid has to drop its own
    // reference by itself and return to the single column without a field.
    Source = nullptr;
    EXPECT_EQ(Grid->GetDataSource(), nullptr);
    EXPECT_EQ(Grid->GetColumns()->GetCount(), 1);
    EXPECT_EQ(Column(0)->GetField(), nullptr);
}

TEST_F(Layout, TitleFontChangesByTheApplicationSwitchParentFontOff) {
    Form->GetFont()->SetSize(12);
    // The title font took the size from the form, and that inherited change must not count as one
    // made by the application. Only the direct SetSize below switches ParentFont off.
    EXPECT_TRUE(Grid->GetParentFont());
    EXPECT_EQ(Grid->GetTitleFont()->GetSize(), 12);
    Grid->GetTitleFont()->SetSize(10);
    EXPECT_FALSE(Grid->GetParentFont());
}

TEST_F(Layout, TheTitleRowFollowsTheTallestTitleFont) {
    Grid->LayoutChanged();
    EXPECT_EQ(Grid->GetRowHeights(0), 13 + 4);
    // No layout is requested here: changing one title's font must itself raise the shared title
    // row, from 13 + 4 = 17 to 16 + 2 + 4 = 22.
    Grid->GetColumns()->Add()->GetTitle()->GetFont()->SetSize(12);
    EXPECT_EQ(Grid->GetRowHeights(0), (16 + 2 + 4));
}

TEST_F(Layout, MultiLevelCaptionsBuildTheTitleTree) {
    Grid->BeginLayout();
    Grid->GetColumns()->Clear();
    // The bar separates the title levels. Both captions start with "Address", so the row needs two
    // lines of text, while the leaves remain one per column.
    AddColumn("A")->GetTitle()->SetCaption("Address|City");
    AddColumn("B")->GetTitle()->SetCaption("Address|Street");
    Grid->WriteUseMultiTitle(true);
    Grid->EndLayout();
    EXPECT_GT(Grid->GetRowHeights(0), 2 * 13);
    ASSERT_EQ(Grid->GetLeafColumns().size(), 2u);
    Grid->WriteUseMultiTitle(false);
    EXPECT_EQ(Grid->GetRowHeights(0), 17);
}

TEST_F(Layout, UserMovedColumnsMoveTheirColumnObjects) {
    Grid->BeginLayout();
    TColumnVX* a = AddColumn("A");
    AddColumn("B");
    Grid->EndLayout();
    int from = -1, to = -1;
    Grid->OnColumnMoved = [&](TObject*, int f, int t) {
        from = f;
        to = t;
    };
    // ColumnMoved takes grid slots, which count the indicator, while the event reports collection
    // indexes: 1 and 2 arrive as 0 and 1.
    Grid->ColumnMoved(1, 2);
    EXPECT_EQ(a->GetIndex(), 1);
    EXPECT_EQ(from, 0);
    EXPECT_EQ(to, 1);
}

TEST_F(Layout, RightButtonOverAColumnWithAMenuPopsItUp) {
    Grid->BeginLayout();
    TColumnVX* column = AddColumn("A");
    Grid->EndLayout();
    auto* menu = new TPopupMenu(Form);
    column->SetPopupMenu(menu);
    // The indicator is 11 pixels wide and the title row 17 high, so (20, 30) falls on the first
    // column's data, while x = 5 below falls on the indicator, where the message stays unhandled
    // with result 0.
    TMessage up{WM_RBUTTONUP, 0, PointToLParam({20, 30}), 0};
    Grid->DefaultHandler(up);
    EXPECT_EQ(up.Result, 1);
    EXPECT_EQ(menu->GetPopupComponent(), Grid);

    TMessage overIndicator{WM_RBUTTONUP, 0, PointToLParam({5, 30}), 0};
    Grid->DefaultHandler(overIndicator);
    EXPECT_EQ(overIndicator.Result, 0);

    // The form owns the menu, but it can be deleted earlier; the column must then forget it and
    // not keep a dangling pointer.
    delete menu;
    EXPECT_EQ(column->GetPopupMenu(), nullptr);
}

}  // namespace
}  // namespace vx::testing_grid
