// The standard controls at work: a tool bar with hints, a list box, a
// month calendar, a report-style list view with a popup menu and a lookup
// list over an in-memory table, plus the lookup list's drop-down form.
//
//   stdctrls_demo                       opens the window (SDL when a display is there)
//   stdctrls_demo --screenshot F.png    renders once, saves the window's pixels, exits
//       --dropdown   with the drop-down lookup list open (the desktop is saved)
//       --hint       with the mouse resting on a tool button, its hint shown

#include <cstdio>
#include <chrono>
#include <thread>
#include <string>
#include <vector>

#include "examples/common/run_example.h"
#include "platform/controls/controls.h"
#include "platform/db/db.h"
#include "platform/dbctrls/dbctrls.h"
#include "platform/graphics/bitmap.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/variant.h"
#include "platform/stdctrls/stdctrls.h"

using namespace vx;

namespace {

// A line of text at the bottom of the form.
class TStatusLine : public TCustomControl {
public:
    // Paint fills the whole client rectangle before it draws the text, which is what csOpaque
    // promises; a Paint that left gaps would have to give up the flag.
    explicit TStatusLine(TComponent* owner) : TCustomControl(owner) { FControlStyle += csOpaque; }
    // The message is kept as the control's text and Paint reads it from there. Invalidate only
    // asks for a repaint, so of several messages said before the next paint, the last one shows.
    void Say(const std::string& text) {
        SetText(text);
        Invalidate();
    }

protected:
    void Paint() override {
        TCanvas* c = GetCanvas();
        TRect r = GetClientRect();
        c->GetBrush()->SetColor(clBtnFace);
        c->FillRect(r);
        DrawEdge(c->GetHandle(), r, BDR_SUNKENOUTER, BF_RECT);
        c->GetFont()->Assign(GetFont());
        // The clear style keeps TextOut from filling a box behind the letters. Solid is put back
        // so the canvas's brush does not stay clear.
        c->GetBrush()->SetStyle(bsClear);
        // Centres the text vertically: in a client area 22 high, text 14 high starts at (22 - 14)
        // / 2 = 4.
        c->TextOut(6, (r.Height() - c->TextHeight(GetText())) / 2, GetText());
        c->GetBrush()->SetStyle(bsSolid);
    }
};

// Six 16 × 16 glyphs: add, delete, add all, restore, up, down.
void DrawGlyphs(TImageList* images) {
    // Each call adds one image, so the order of the calls below fixes the indexes 0 to 5 that the
    // constructor passes to AddButton. Fuchsia is the mask colour: pixels left in it become
    // transparent, so a glyph must not draw with it.
    auto glyph = [&](auto draw) {
        TBitmap b;
        b.SetWidth(16);
        b.SetHeight(16);
        TCanvas* c = b.GetCanvas();
        c->GetBrush()->SetColor(clFuchsia);
        c->FillRect(Rect(0, 0, 16, 16));
        draw(c);
        images->AddMasked(&b, clFuchsia);
    };
    auto box = [](TCanvas* c, TRect r, TColor color) {
        c->GetBrush()->SetColor(color);
        c->FillRect(r);
    };
    glyph([&](TCanvas* c) {
        box(c, Rect(7, 2, 9, 14), RGB(0x2E, 0x7D, 0x32));
        box(c, Rect(2, 7, 14, 9), RGB(0x2E, 0x7D, 0x32));
    });
    glyph([&](TCanvas* c) {
        // Row i gets two 2-pixel dashes, one moving right and one moving left. Row 2 has columns
        // 2-3 and 13-14, row 7 has 7-8 and 8-9 where the strokes cross, and row 13 has 13-14 and
        // 2-3.
        for (int i = 2; i < 14; ++i) {
            box(c, Rect(i, i, i + 2, i + 1), RGB(0xC6, 0x28, 0x28));
            box(c, Rect(15 - i, i, 17 - i, i + 1), RGB(0xC6, 0x28, 0x28));
        }
    });
    glyph([&](TCanvas* c) {
        for (int y : {3, 7, 11}) box(c, Rect(2, y, 14, y + 2), RGB(0x15, 0x65, 0xC0));
    });
    glyph([&](TCanvas* c) {
        c->GetPen()->SetColor(RGB(0x6A, 0x1B, 0x9A));
        // With a clear brush Rectangle draws the outline alone, and the ring inside it keeps the
        // mask colour. Solid returns before the inner square is filled.
        c->GetBrush()->SetStyle(bsClear);
        c->Rectangle(3, 3, 13, 13);
        c->GetBrush()->SetStyle(bsSolid);
        box(c, Rect(6, 6, 10, 10), RGB(0x6A, 0x1B, 0x9A));
    });
    glyph([&](TCanvas* c) {
        // Row 3 + i is 2 * i pixels wide: i = 0 gives an empty rectangle, i = 1 the 2-pixel tip in
        // row 4 and i = 5 the 10-pixel base in row 8, right above the shaft.
        for (int i = 0; i < 6; ++i) box(c, Rect(8 - i, 3 + i, 8 + i, 4 + i), RGB(0x37, 0x47, 0x4F));
        box(c, Rect(6, 9, 10, 14), RGB(0x37, 0x47, 0x4F));
    });
    glyph([&](TCanvas* c) {
        box(c, Rect(6, 2, 10, 7), RGB(0x37, 0x47, 0x4F));
        // The up arrow's head reversed: 10 pixels wide in row 7, 2 pixels in row 11, and nothing
        // for i = 5.
        for (int i = 0; i < 6; ++i) box(c, Rect(3 + i, 7 + i, 13 - i, 8 + i), RGB(0x37, 0x47, 0x4F));
    });
}

// The constructor builds the whole window and wires the events; the private helpers change the
// list view's rows, and the two public methods put the form into the state a screenshot needs.
// Handlers reach the controls through the members when an event fires, not when they are attached,
// so they can name Status before it has been created.
class TDemoForm : public TForm {
public:
    explicit TDemoForm(TComponent* owner) : TForm(owner) {
        SetText("VxLib standard controls");
        SetBounds(100, 60, 720, 460);
        SetColor(clBtnFace);
        SetShowHint(true);

        Images = new TImageList(16, 16, this);
        DrawGlyphs(Images);
        Bar = new TToolBar(this);
        Bar->SetParent(this);
        Bar->SetHeight(30);
        Bar->SetBorderWidth(1);
        Bar->SetEdgeBorders(TEdgeBorders{ebTop, ebBottom});
        Bar->SetFlat(true);
        Bar->SetImages(Images);
        Bar->SetIndent(4);
        Bar->SetShowHint(true);
        AddButton("Add New (Ins)", 0, [this] { AddItem(); });
        AddButton("Delete Selected (Del)", 1, [this] { DeleteSelected(); });
        AddSeparator();
        AddButton("Add All Fields", 2, [this] { Status->Say("Add all fields"); });
        AddButton("Restore Defaults", 3, [this] { Status->Say("Restore defaults"); });
        AddSeparator();
        MoveUp = AddButton("Move Up", 4, [this] { Status->Say("Move up"); });
        AddButton("Move Down", 5, [this] { Status->Say("Move down"); });

        List = new TListBox(this);
        List->SetParent(this);
        List->SetBounds(12, 44, 150, 200);
        List->SetIntegralHeight(true);
        List->GetItems()->SetCommaText(
            "Apple,Apricot,Banana,Blackberry,Blueberry,Cherry,Clementine,Date,Elderberry,Fig,Grape,"
            "Guava,Kiwi,Lemon,Lime,Mango,Melon,Nectarine,Orange,Papaya,Peach,Pear,Plum");
        // Items count from 0, so 2 selects Banana. OnClick is attached afterwards, since its
        // handler needs Status, which is still null here.
        List->SetItemIndex(2);
        List->OnClick = [this](TObject*) { Status->Say("List box: " + List->GetItems()->Get(List->GetItemIndex())); };
        List->OnDblClick = [this](TObject*) { Status->Say("Double click on " + List->GetItems()->Get(List->GetItemIndex())); };

        Calendar = new TMonthCalendar(this);
        Calendar->SetParent(this);
        Calendar->SetLeft(176);
        Calendar->SetTop(44);
        Calendar->OnChange = [this](TObject*) { Status->Say("Calendar: " + DateToStr(Calendar->GetDate())); };

        View = new TListView(this);
        View->SetParent(this);
        // The view starts 14 pixels right of the calendar, whatever width that has, and ends at
        // 708, 12 short of the form's 720. A calendar 200 wide gives left 176 + 200 + 14 = 390 and
        // width 708 - 390 = 318. The width is set second because it is worked out from the new
        // left edge.
        View->SetBounds(Calendar->GetLeft() + Calendar->GetWidth() + 14, 44, 0, 200);
        View->SetWidth(708 - View->GetLeft());
        View->SetViewStyle(vsReport);
        View->SetShowColumnHeaders(false);
        View->SetReadOnly(true);
        View->SetMultiSelect(true);
        View->SetRowSelect(true);
        View->SetHideSelection(false);
        View->GetColumns()->Add()->SetWidth(View->GetClientWidth());
        for (const char* name : {"CUSTNO", "COMPANY", "ADDR1", "CITY", "STATE", "ZIP", "PHONE"}) AddColumn(name);
        // Selecting rows once OnChange is attached could run its handler while Status is still
        // null, so these two come first.
        View->GetItems()->GetItem(1)->SetSelected(true);
        View->GetItems()->GetItem(2)->SetSelected(true);
        View->OnChange = [this](TObject*, TListItem*, TItemChange change) {
            // Changes other than state, such as a new caption, do not alter the selection count
            // and are passed over.
            if (change != ctState) return;
            Status->Say("List view: " + std::to_string(View->GetSelCount()) + " selected");
            MoveUp->SetEnabled(View->GetSelCount() > 0);
        };
        auto* menu = new TPopupMenu(this);
        auto add = [&](const char* caption, std::function<void()> action, TShortCut shortCut = scNone) {
            auto* item = new TMenuItem(this);
            item->SetCaption(caption);
            item->SetShortCut(shortCut);
            // The handler holds its own copy of action, because the parameter is gone by the time
            // the item is clicked.
            if (action) item->OnClick = [action](TObject*) { action(); };
            menu->GetItems()->Add(item);
        };
        add("&Add", [this] { AddItem(); }, ShortCut(VK_INSERT, {}));
        add("&Delete", [this] { DeleteSelected(); }, ShortCut(VK_DELETE, {}));
        add("&Select All", [this] { View->SelectAll(); });
        View->SetPopupMenu(menu);

        Currencies = new TMemDataSet(this);
        // The definitions must be complete before CreateDataSet, which builds the table from them;
        // rows can be appended only after that.
        Currencies->GetFieldDefs().Add("Code", ftString, 3);
        Currencies->GetFieldDefs().Add("Name", ftString, 24);
        Currencies->GetFieldDefs().Add("Rate", ftFloat);
        Currencies->CreateDataSet();
        struct Row {
            const char* code;
            const char* name;
            double rate;
        };
        for (Row r : std::vector<Row>{{"AUD", "Australian dollar", 1.52}, {"CAD", "Canadian dollar", 1.36},
                                     {"CHF", "Swiss franc", 0.88},         {"CNY", "Chinese yuan", 7.24},
                                     {"DKK", "Danish krone", 6.88},        {"EUR", "Euro", 0.92},
                                     {"GBP", "Pound sterling", 0.79},      {"JPY", "Japanese yen", 149.5},
                                     {"NOK", "Norwegian krone", 10.6},     {"NZD", "New Zealand dollar", 1.64},
                                     {"SEK", "Swedish krona", 10.4},       {"USD", "US dollar", 1.0}}) {
            Currencies->Append();
            Currencies->FieldByName("Code")->SetAsString(r.code);
            Currencies->FieldByName("Name")->SetAsString(r.name);
            Currencies->FieldByName("Rate")->SetAsFloat(r.rate);
            Currencies->Post();
        }
        Currencies->FieldByName("Code")->SetDisplayWidth(4);
        Currencies->FieldByName("Name")->SetDisplayWidth(20);
        Source = new TDataSource(this);
        Source->SetDataSet(Currencies);
        Lookup = new TDBLookupListBox(this);
        Lookup->SetParent(this);
        // The height is given as 0 and left to SetRowCount; ShowDropDown later reads the result
        // through GetHeight.
        Lookup->SetBounds(12, 258, 330, 0);
        Lookup->SetRowCount(6);
        Lookup->SetKeyFieldName("Code");
        Lookup->SetListFieldName("Code;Name;Rate");
        // Counted from 0 in "Code;Name;Rate", so 1 is Name. That is the text GetSelectedItem
        // gives, and the status line reads "Lookup: EUR = Euro".
        Lookup->SetListFieldIndex(1);
        Lookup->SetListSource(Source);
        Lookup->SetKeyValue(TVariant("EUR"));
        Lookup->OnMouseUp = [this](TObject*, TMouseButton, TShiftState, int, int) {
            Status->Say("Lookup: " + VarToStr(Lookup->GetKeyValue()) + " = " + Lookup->GetSelectedItem());
        };
        Lookup->OnKeyUp = [this](TObject*, int&, TShiftState) {
            Status->Say("Lookup: " + VarToStr(Lookup->GetKeyValue()) + " = " + Lookup->GetSelectedItem());
        };

        // Uses the same Source, and so the same currency table, as Lookup. ShowDropDown gives it a
        // key value, a position and a visible window.
        DropDown = new TPopupDataList(this);
        DropDown->SetParent(this);
        DropDown->SetWidth(260);
        DropDown->SetRowCount(5);
        DropDown->SetKeyFieldName("Code");
        DropDown->SetListFieldName("Name;Code");
        DropDown->SetListSource(Source);

        Status = new TStatusLine(this);
        Status->SetParent(this);
        Status->SetAlign(alBottom);
        Status->SetHeight(22);
        Status->Say("Hover over the tool bar for hints; right-click the list view for its menu.");
        SetActiveControl(List);
    }

    // Shows the drop-down lookup list under the lookup list box, in screen
    // coordinates, without taking the focus.
    void ShowDropDown() {
        // The lower left corner of Lookup in screen coordinates. The offsets put the list's left
        // edge 350 - 330 = 20 pixels beyond Lookup's right edge and its top 120 pixels above
        // Lookup's bottom.
        TPoint p = Lookup->ClientToScreen({0, Lookup->GetHeight()});
        DropDown->SetKeyValue(TVariant("GBP"));
        // SWP_NOSIZE makes the call ignore the two zero sizes, so the width and row count set in
        // the constructor stay in force.
        SetWindowPos(DropDown->GetHandle(), HWND_TOP, p.X + 350, p.Y - 120, 0, 0,
                     SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    }

    // Rests the mouse on the first tool button until its hint shows.
    bool ShowHintNow() {
        TToolButton* button = Bar->GetButton(0);
        TRect r = button->GetBoundsRect();
        // The button's bounds are relative to the tool bar, so the centre is already in the bar's
        // client coordinates: the message takes it as it is, while the cursor needs it converted
        // to the screen.
        TPoint client{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
        TPoint screen = Bar->ClientToScreen(client);
        SetCursorPos(screen.X, screen.Y);
        SendMessage(Bar->GetHandle(), WM_MOUSEMOVE, 0, PointToLParam(client));
        // Waits for at most 200 rounds of 10 milliseconds, about two seconds. Messages have to be
        // processed in each round, as sleeping alone would give the hint no chance to appear.
        for (int i = 0; i < 200 && !HintManager()->IsHintShowing(); ++i) {
            Application->ProcessMessages();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        // One more pass lets the hint window paint before the caller saves the desktop.
        Application->ProcessMessages();
        return HintManager()->IsHintShowing();
    }

    // These components are created with the form as their owner, which frees them, so the pointers
    // are never deleted here.
    TImageList* Images;
    TToolBar* Bar;
    // Kept because the list view's OnChange enables it only while something is selected.
    TToolButton* MoveUp = nullptr;
    TListBox* List;
    TMonthCalendar* Calendar;
    TListView* View;
    TMemDataSet* Currencies;
    TDataSource* Source;
    TDBLookupListBox* Lookup;
    TPopupDataList* DropDown;
    // Created last in the constructor, so no handler that calls Say may run before then.
    TStatusLine* Status = nullptr;

private:
    TToolButton* AddButton(const char* hint, int image, std::function<void()> action) {
        auto* b = new TToolButton(this);
        b->SetHint(hint);
        b->SetImageIndex(image);
        b->SetParent(Bar);
        b->OnClick = [action](TObject*) { action(); };
        return b;
    }
    void AddSeparator() {
        auto* b = new TToolButton(this);
        b->SetStyle(tbsSeparator);
        b->SetWidth(8);
        b->SetParent(Bar);
    }
    // Adds a row to the list view, not a view column. The count is read after Add, so count - 1 is
    // the new row's own index: the first becomes "0 - CUSTNO".
    void AddColumn(const std::string& name) {
        TListItem* item = View->GetItems()->Add();
        item->SetCaption(std::to_string(View->GetItems()->GetCount() - 1) + " - " + name);
    }
    void AddItem() {
        // The name is built before the row exists, so with seven rows it is NEW7 and the caption
        // becomes "7 - NEW7".
        AddColumn("NEW" + std::to_string(View->GetItems()->GetCount()));
        View->SetSelected(View->GetItems()->GetItem(View->GetItems()->GetCount() - 1));
        Status->Say("Added a column");
    }
    void DeleteSelected() {
        View->GetItems()->BeginUpdate();
        // Runs backwards because Delete moves the later rows down. With rows 1 and 2 selected, a
        // forward loop would delete 1, find the old row 2 at index 1 and step past it.
        for (int i = View->GetItems()->GetCount() - 1; i >= 0; --i)
            if (View->GetItems()->GetItem(i)->GetSelected()) View->GetItems()->Delete(i);
        View->GetItems()->EndUpdate();
        Status->Say("Deleted the selected columns");
    }
};

}  // namespace

int main(int argc, char** argv) {
    const examples::TExample example{"stdctrls_demo", "Standard controls demo", {"--dropdown", "--hint"},
                                     "[--screenshot FILE.png [--dropdown | --hint]]"};
    return examples::RunExample<TDemoForm>(example, argc, argv, [](TDemoForm& form, const examples::TExampleArgs& args) {
        // Tested first, so --hint wins when both options are given. If the hint never shows,
        // nothing is saved and the result is false.
        if (args.Has("--hint")) return form.ShowHintNow() && examples::SaveDesktopShot(args.Screenshot);
        if (args.Has("--dropdown")) {
            form.ShowDropDown();
            // The drop-down has to be painted before the desktop is saved.
            Application->ProcessMessages();
            return examples::SaveDesktopShot(args.Screenshot);
        }
        return examples::SaveWindowShot(form.GetHandle(), args.Screenshot);
    });
}
