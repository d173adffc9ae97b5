/*
 * Shows the properties of the selected objects as rows of name and value and edits them through
 * property editors. Refresh rebuilds the rows from the designer's selection, so a row number or an
 * editor pointer holds until the next Refresh at most; what has to last longer is kept as a path
 * such as "Font.Size". Typed text, list choices and dialogs all end in Apply, which runs the
 * change, shows an error if one is raised, and refreshes.
 */
#include "apps/vxdesign/property_pane.h"

#include <algorithm>

#include "platform/classes/collection.h"
#include "platform/designer/registries.h"
#include "platform/graphics/colors.h"
#include "platform/rtl/sysutils.h"
#include "platform/stdctrls/ctl_support.h"
#include "platform/win/keys.h"

namespace vx {

namespace {

// The same property on another object: the same name and type.
const TPropInfo* Matching(const TPersistent* object, const TPropInfo* prop) {
    const TPropInfo* other = GetPropInfo(object, prop->Name());
    if (!other || other->Kind() != prop->Kind() || other->PropType().Name != prop->PropType().Name) return nullptr;
    return other;
}

std::string Describe(TPersistent* p) {
    std::string path = p->GetNamePath();
    return (path.empty() ? std::string("(unnamed)") : path) + ": " + p->ClassName();
}

}  // namespace

TPropertyPane::TPropertyPane(TComponent* owner) : TCustomControl(owner) {
    SetColor(clWindow);
    FEdit = new TEdit(this);
    FEdit->SetVisible(false);
    FEdit->SetParent(this);
    // Setting the key to 0 marks it as used. Return applies the text and Escape drops it.
    FEdit->OnKeyDown = TKeyEvent::Function([this](TObject*, int& key, TShiftState) {
        if (key == VK_RETURN) {
            key = 0;
            EndTyping(true);
        } else if (key == VK_ESCAPE) {
            key = 0;
            EndTyping(false);
        }
    });
    FValues = new TPopupMenu(this);
}

TPropertyPane::~TPropertyPane() = default;

// The pane does not own the designer. Passing nullptr empties the pane and frees the editors made
// for the old designer, so it must be done before that designer is destroyed.
void TPropertyPane::SetDesigner(IDesigner* value) {
    FDesigner = value;
    Refresh();
}

// A negative font height is the height of the characters, to which 6 is added: -13 gives 19, while
// -8 gives 14 and is raised to 16. Other heights give 16.
int TPropertyPane::RowHeight() const { return std::max(16, GetFont()->GetHeight() < 0 ? -GetFont()->GetHeight() + 6 : 16); }

// Adds the rows depth first, so an open property is followed at once by its parts. With "Font"
// open, its part "Size" becomes the path "Font.Size" one level deeper.
void TPropertyPane::AddRows(std::vector<TPropertyRow>& rows, std::vector<std::unique_ptr<TPropertyEditor>> editors,
                                 const std::string& prefix, int level) {
    std::sort(editors.begin(), editors.end(),
              [](const auto& a, const auto& b) { return CompareText(a->GetName(), b->GetName()) < 0; });
    for (auto& editor : editors) {
        TPropertyRow row;
        row.Path = prefix + editor->GetName();
        row.Level = level;
        // A path may stay in FExpanded while the present selection has no such parts to show; the
        // property opens again when they are back.
        row.Expanded = std::find(FExpanded.begin(), FExpanded.end(), row.Path) != FExpanded.end() &&
                       editor->GetAttributes().Contains(paSubProperties);
        // The pointer stays good when the row is moved into rows, as the editor itself does not
        // move. Path and flag are copied because row is empty after the move, and a reference into
        // rows could break when the recursion adds more.
        TPropertyEditor* raw = editor.get();
        row.Editor = std::move(editor);
        const std::string path = row.Path;
        const bool expanded = row.Expanded;
        rows.push_back(std::move(row));
        if (expanded) {
            std::vector<std::unique_ptr<TPropertyEditor>> subs;
            raw->GetProperties([&](std::unique_ptr<TPropertyEditor> sub) { subs.push_back(std::move(sub)); });
            AddRows(rows, std::move(subs), path + ".", level + 1);
        }
    }
}

void TPropertyPane::Refresh() {
    // A call that comes back here while the rows are being rebuilt is dropped.
    if (FRefreshing) return;
    FRefreshing = true;
    // Typing is given up, not applied: FEditing is a row number and would mean nothing among the
    // new rows.
    if (FEditing >= 0) EndTyping(false);
    std::vector<TPropertyRow> rows;
    FSelectionText.clear();
    TDesignerSelectionList selection;
    if (FDesigner) FDesigner->GetSelections(selection);
    if (selection.GetCount() > 0) {
        FSelectionText = selection.GetCount() == 1 ? Describe(selection[0])
                                                   : IntToStr(selection.GetCount()) + " objects selected";
        const std::vector<TPersistent*> objects = selection.Items();
        std::vector<std::unique_ptr<TPropertyEditor>> editors;
        // The first object's properties are the candidates, and one stays if every other object
        // has a match. Methods get no row.
        for (const TPropInfo* prop : GetPropList(objects[0])) {
            if (prop->Kind() == tkMethod) continue;
            bool shared = true;
            for (std::size_t i = 1; shared && i < objects.size(); ++i) shared = Matching(objects[i], prop) != nullptr;
            if (!shared) continue;
            auto editor = GetPropertyEditor(FDesigner, objects, prop);
            // With several objects, a property whose editor cannot handle them together is left
            // out.
            if (objects.size() > 1 && !editor->GetAttributes().Contains(paMultiSelect)) continue;
            editors.push_back(std::move(editor));
        }
        AddRows(rows, std::move(editors), "", 0);
    }
    // Frees the old editors; pointers and references to the old rows end here.
    FRows = std::move(rows);
    if (FSelected >= int(FRows.size())) FSelected = -1;
    // With 30 rows and room for 10 the top row is at most 20; with 5 rows the difference is -5 and
    // the top row becomes 0.
    FTopRow = std::max(0, std::min(FTopRow, RowCount() - VisibleRowCount()));
    FRefreshing = false;
    Invalidate();
}

// Finds shown rows only: a part of a closed property gives -1. Case is ignored.
int TPropertyPane::FindRow(const std::string& path) const {
    for (std::size_t i = 0; i < FRows.size(); ++i)
        if (SameText(FRows[i].Path, path)) return int(i);
    return -1;
}

// Empty when the selected objects have different values. An error from the editor becomes text in
// brackets, since Paint calls this and must not fail because of one property.
std::string TPropertyPane::ValueText(int row) const {
    const TPropertyRow& r = Row(row);
    try {
        if (!r.Editor->AllEqual()) return {};
        return r.Editor->GetValue();
    } catch (const std::exception& e) {
        return std::string("(") + e.what() + ")";
    }
}

std::string TPropertyPane::SelectionText() const { return FSelectionText; }

bool TPropertyPane::Apply(int row, const std::function<void(TPropertyEditor&)>& change) {
    if (row < 0) return false;
    try {
        change(*FRows[std::size_t(row)].Editor);
    } catch (const std::exception& e) {
        MessageDlg(e.what(), mtError, {mbOK});
        // Refreshes after a failure too, so the pane shows the values the objects really have.
        Refresh();
        return false;
    }
    Refresh();
    return true;
}

// False when the path has no row, the property is read-only or the editor refuses the text.
bool TPropertyPane::SetValue(const std::string& path, const std::string& text) {
    const int row = FindRow(path);
    if (row < 0) return false;
    if (Row(row).Editor->GetAttributes().Contains(paReadOnly)) return false;
    return Apply(row, [&](TPropertyEditor& e) { e.SetValue(text); });
}

void TPropertyPane::Expand(const std::string& path, bool expanded) {
    // Any earlier entry is removed first, so opening a property twice does not store its path
    // twice.
    FExpanded.erase(std::remove_if(FExpanded.begin(), FExpanded.end(),
                                   [&](const std::string& p) { return SameText(p, path); }),
                    FExpanded.end());
    if (expanded) FExpanded.push_back(path);
    Refresh();
}

void TPropertyPane::EditDialog(const std::string& path) {
    const int row = FindRow(path);
    if (row >= 0 && Row(row).Editor->GetAttributes().Contains(paDialog)) Apply(row, [](TPropertyEditor& e) { e.Edit(); });
}

std::vector<std::string> TPropertyPane::Values(const std::string& path) {
    const int row = FindRow(path);
    if (row < 0 || !Row(row).Editor->GetAttributes().Contains(paValueList)) return {};
    return InspectorValues(*FRows[std::size_t(row)].Editor);
}

int TPropertyPane::VisibleRowCount() const {
    // Counts whole rows and gives at least 1, even when the pane is lower than its header.
    return std::max(1, (GetClientHeight() - HeaderHeight()) / RowHeight());
}

void TPropertyPane::SetTopRow(int value) {
    value = std::max(0, std::min(value, RowCount() - VisibleRowCount()));
    if (value == FTopRow) return;
    // The edit box stands at its row's old place, so typing is finished before the rows move.
    if (FEditing >= 0) EndTyping(true);
    FTopRow = value;
    Invalidate();
}

void TPropertyPane::WMMouseWheel(TMessage& message) {
    SetTopRow(FTopRow - WheelRows(message));
    message.Result = 0;
}

TRect TPropertyPane::ValueRect(int row) const {
    // Rows are placed relative to the top one: with FTopRow 3, row 5 starts two row heights below
    // the header.
    const int top = HeaderHeight() + (row - FTopRow) * RowHeight();
    return TRect{FNameWidth + 1, top, GetClientWidth(), top + RowHeight()};
}

// --- typing and lists

void TPropertyPane::BeginTyping(int row) {
    FEditing = row;
    const TRect r = ValueRect(row);
    // Rows with a value list keep 16 pixels free at the right for the button that opens it.
    FEdit->SetBounds(r.Left, r.Top, r.Right - r.Left - (Row(row).Editor->GetAttributes().Contains(paValueList) ? 16 : 0),
                     r.Bottom - r.Top);
    FEdit->SetText(ValueText(row));
    FEdit->SetVisible(true);
    FEdit->SetFocus();
    FEdit->SelectAll();
}

void TPropertyPane::EndTyping(bool apply) {
    if (FEditing < 0) return;
    const int row = FEditing;
    const std::string text = FEdit->GetText();
    // Cleared before the value is set, because SetValue ends in Refresh, which would otherwise
    // call back into here.
    FEditing = -1;
    FEdit->SetVisible(false);
    if (apply && row < RowCount()) SetValue(Row(row).Path, text);
}

void TPropertyPane::ShowValueList(int row) {
    // Copied, since the menu item runs later, when the rows may have been rebuilt; it finds its
    // row again by path.
    const std::string path = Row(row).Path;
    TMenuItem* items = FValues->GetItems();
    while (items->GetCount() > 0) {
        TMenuItem* item = items->GetItem(0);
        // Takes the item out without freeing it, hence the delete below.
        items->Delete(0);
        delete item;
    }
    const std::string current = ValueText(row);
    for (const std::string& value : Values(path)) {
        auto* item = new TMenuItem(FValues);
        item->SetCaption(value);
        item->SetChecked(value == current);
        item->OnClick = TNotifyEvent::Function([this, path, value](TObject*) { SetValue(path, value); });
        items->Add(item);
    }
    if (items->GetCount() == 0) return;
    const TRect r = ValueRect(row);
    const TPoint at = ClientToScreen({r.Left, r.Bottom});
    FValues->Popup(at.X, at.Y);
}

// --- painting and the mouse

void TPropertyPane::Paint() {
    TCanvas* c = GetCanvas();
    const int w = GetClientWidth();
    const int h = RowHeight();
    c->GetBrush()->SetColor(clBtnFace);
    c->FillRect({0, 0, w, HeaderHeight()});
    c->GetFont()->Assign(GetFont());
    c->GetFont()->SetStyle(TFontStyles{fsBold});
    c->TextRect({2, 0, w, HeaderHeight()}, 4, 2, FSelectionText.empty() ? "(nothing selected)" : FSelectionText);
    c->GetFont()->SetStyle({});
    c->GetBrush()->SetColor(clWindow);
    c->FillRect({0, HeaderHeight(), w, GetClientHeight()});
    for (int i = FTopRow; i < RowCount(); ++i) {
        const TPropertyRow& row = Row(i);
        const int top = HeaderHeight() + (i - FTopRow) * h;
        // Rows past the bottom are not drawn, so their editors are not asked for values.
        if (top > GetClientHeight()) break;
        const TPropertyAttributes attrs = row.Editor->GetAttributes();
        const bool selected = i == FSelected;
        c->GetBrush()->SetColor(selected ? clHighlight : clWindow);
        c->GetFont()->SetColor(selected ? clHighlightText : clWindowText);
        c->FillRect({0, top, FNameWidth, top + h});
        std::string name = row.Editor->GetName();
        if (attrs.Contains(paSubProperties)) name = (row.Expanded ? "- " : "+ ") + name;
        c->TextRect({0, top, FNameWidth, top + h}, 4 + row.Level * 10, top + 1, name);
        c->GetBrush()->SetColor(clWindow);
        // Gray marks a value that cannot be changed here; a read-only property with a dialog can
        // still be edited through it.
        c->GetFont()->SetColor(attrs.Contains(paReadOnly) && !attrs.Contains(paDialog) ? clGrayText : clNavy);
        const TRect v = ValueRect(i);
        c->TextRect(v, v.Left + 3, top + 1, ValueText(i));
        if (attrs.Contains(paDialog) || attrs.Contains(paValueList)) {
            // The button fills the last 16 pixels, the same strip MouseDown tests: from 184 on in
            // a pane 200 wide.
            const TRect b{w - 16, top + 1, w - 1, top + h - 1};
            c->GetBrush()->SetColor(clBtnFace);
            c->FillRect(b);
            c->GetFont()->SetColor(clBtnText);
            c->TextRect(b, b.Left + 2, top + 1, attrs.Contains(paDialog) ? "..." : "v");
        }
        c->GetPen()->SetColor(clBtnFace);
        c->MoveTo(0, top + h - 1);
        c->LineTo(w, top + h - 1);
    }
    // Drawn last so that it runs unbroken over the lines between the rows, in the column ValueRect
    // leaves free.
    c->GetPen()->SetColor(clGray);
    c->MoveTo(FNameWidth, HeaderHeight());
    c->LineTo(FNameWidth, GetClientHeight());
}

void TPropertyPane::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    TCustomControl::MouseDown(button, shift, x, y);
    TakeFocusOnPress(this);
    if (button != mbLeft || y < HeaderHeight()) return;
    // Done before the row is worked out, because applying the text rebuilds the rows and may
    // change FTopRow.
    if (FEditing >= 0) EndTyping(true);
    // With FTopRow 3 and rows 19 high, a click 40 pixels below the header gives 3 + 2, row 5.
    const int row = FTopRow + (y - HeaderHeight()) / RowHeight();
    if (row < 0 || row >= RowCount()) return;
    FSelected = row;
    Invalidate();
    const std::string path = Row(row).Path;
    const TPropertyAttributes attrs = Row(row).Editor->GetAttributes();
    if (x < FNameWidth) {
        if (attrs.Contains(paSubProperties)) Expand(path, !Row(row).Expanded);
        return;
    }
    const bool onButton = x >= GetClientWidth() - 16;
    // A dialog comes before a value list when a property has both. A read-only value cannot be
    // typed in, so a click anywhere on it opens the dialog or the list.
    if (attrs.Contains(paDialog) && (onButton || attrs.Contains(paReadOnly))) {
        EditDialog(path);
    } else if (attrs.Contains(paValueList) && (onButton || attrs.Contains(paReadOnly))) {
        ShowValueList(row);
    } else if (!attrs.Contains(paReadOnly)) {
        BeginTyping(row);
    }
}

}  // namespace vx
