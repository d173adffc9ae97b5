/*
 * Shows the records of one dataset as a list and highlights the row whose key equals FKeyValue,
 * which can follow a field of another dataset. Changes arrive through two links: the data link
 * turns the edited field into FKeyValue, and the list link resolves the fields again or looks for
 * the selected row. User input runs the other way: it moves the list dataset's cursor, then
 * SelectCurrent writes that record's key to the data field, whose change returns through the data
 * link. The field pointers hold good while FListActive is true, so code tests it before using
 * them.
 */
#include "platform/dbctrls/dblookup.h"

#include <algorithm>

#include "platform/classes/typinfo.h"
#include "platform/db/dataset.h"
#include "platform/rtl/sysutils.h"
#include "platform/stdctrls/ctl_support.h"

namespace vx {

namespace {
constexpr UINT kTrackTimer = 1;
constexpr UINT kTrackTimerMs = 60;

// Reads other buffered records through a link and puts its ActiveRecord
// back afterwards (only when it was moved: an empty window has none).
class TActiveRecordScope {
public:
    explicit TActiveRecordScope(TDataLink& link) : FLink(link), FSaved(link.GetActiveRecord()) {}
    ~TActiveRecordScope() {
        if (FMoved) FLink.SetActiveRecord(FSaved);
    }
    TActiveRecordScope(const TActiveRecordScope&) = delete;
    TActiveRecordScope& operator=(const TActiveRecordScope&) = delete;
    void Read(int row) {
        FLink.SetActiveRecord(row);
        FMoved = true;
    }

private:
    TDataLink& FLink;
    int FSaved;
    bool FMoved = false;
};
}  // namespace

// --- TLookupDataLink --------------------------------------------------------------

void TLookupDataLink::ActiveChanged() { FControl->DataLinkChanged(); }
void TLookupDataLink::LayoutChanged() { FControl->DataLinkChanged(); }
// A null field names no single field, so the key is read again to be sure. A change to some other
// field of the record is ignored.
void TLookupDataLink::RecordChanged(TField* field) {
    if (!field || field == FControl->FDataField) FControl->DataLinkChanged();
}

// --- TLookupListLink --------------------------------------------------------------

void TLookupListLink::ActiveChanged() { FControl->ListLinkActiveChanged(); }
// New data leaves the field pointers alone and just looks for the selected row again; a change of
// activity or layout goes to ListLinkActiveChanged, which resolves the fields anew.
void TLookupListLink::DataSetChanged() { FControl->ListLinkDataChanged(); }
void TLookupListLink::DataSetScrolled(int distance) { FControl->ListLinkScrolled(distance); }
void TLookupListLink::LayoutChanged() { FControl->ListLinkActiveChanged(); }
void TLookupListLink::RecordChanged(TField*) { FControl->ListLinkDataChanged(); }

// --- TDBLookupControl ---------------------------------------------------------------

TDBLookupControl::TDBLookupControl(TComponent* owner)
    : TCustomControl(owner),
      FListLink(std::make_unique<TLookupListLink>(this)),
      FDataLink(std::make_unique<TLookupDataLink>(this)),
      FKeyValue(Null()) {
    FControlStyle = TControlStyle{csCaptureMouse, csSetCaption, csOpaque, csDoubleClicks};
    FColor = clWindow;
    FParentColor = false;
    FTabStop = true;
}

TDBLookupControl::~TDBLookupControl() {
    Destroying();
    if (FListSource) FListSource->RemoveFreeNotification(this);
    if (FDataSource) FDataSource->RemoveFreeNotification(this);
    // Both pointers are cleared before the links let go. If detaching reports a change,
    // DataLinkChanged then finds no data source and does not call the virtual KeyValueChanged from
    // a half-destroyed object.
    FListSource = nullptr;
    FDataSource = nullptr;
    FDataLink->SetDataSource(nullptr);
    FListLink->SetDataSource(nullptr);
}

TDataSource* TDBLookupControl::GetListSource() const { return FListLink->GetDataSource(); }

// Selecting moves the list dataset, so a data source that depended on it would have its own record
// moved by the choice. The setters call this before they change anything, so a refused source
// leaves the old one in place.
void TDBLookupControl::CheckNotCircular(TDataSource* data, TDataSource* list) const {
    if (data && list && data->GetDataSet() && data->IsLinkedTo(list->GetDataSet()))
        throw EDatabaseError("Circular datalinks are not allowed");
}

void TDBLookupControl::SetDataSource(TDataSource* value) {
    if (value == FDataSource) return;
    CheckNotCircular(value, FListSource);
    if (FDataSource) FDataSource->RemoveFreeNotification(this);
    FDataSource = value;
    if (value) value->FreeNotification(this);
    FDataLink->SetDataSource(value);
    DataLinkChanged();
}

// The name is checked here only while the link is active. Otherwise it is just stored, and
// DataLinkChanged looks it up once the link reports a change.
void TDBLookupControl::SetDataFieldName(const std::string& value) {
    if (value == FDataFieldName) return;
    FDataFieldName = value;
    if (FDataLink->GetActive() && !value.empty()) FDataLink->GetDataSet()->FieldByName(value);   // reports a bad name
    DataLinkChanged();
}

// The key follows the field when there is one. A data source without a usable field clears the
// key, while with no data source at all a key set through SetKeyValue or by the user stays.
void TDBLookupControl::DataLinkChanged() {
    TDataSet* dataSet = FDataLink->GetActive() ? FDataLink->GetDataSet() : nullptr;
    FDataField = dataSet && !FDataFieldName.empty() ? dataSet->FindField(FDataFieldName) : nullptr;
    if (FDataField) SetKeyValue(FDataField->GetAsVariant());
    else if (FDataSource) SetKeyValue(Null());
}

void TDBLookupControl::SetListSource(TDataSource* value) {
    if (value == FListSource) return;
    CheckNotCircular(FDataSource, value);
    if (FListSource) FListSource->RemoveFreeNotification(this);
    FListSource = value;
    if (value) value->FreeNotification(this);
    FListLink->SetDataSource(value);
    // Bad field names surface here, as an error the caller sees.
    if (FListLink->GetActive()) UpdateListFields();
    // Resolves the fields a second time, now without raising, and through the override brings the
    // selection and the scroll bar up to date.
    ListLinkActiveChanged();
}

void TDBLookupControl::Notification(TComponent* component, TOperation operation) {
    TCustomControl::Notification(component, operation);
    // The source is being destroyed, so its pointer is dropped without RemoveFreeNotification. It
    // is cleared before the link is detached, so that DataLinkChanged does not take the source for
    // present; losing the data source therefore keeps the last key.
    if (operation == opRemove && component == FListSource) {
        FListSource = nullptr;
        FListLink->SetDataSource(nullptr);
        ListLinkActiveChanged();
    }
    if (operation == opRemove && component == FDataSource) {
        FDataSource = nullptr;
        FDataLink->SetDataSource(nullptr);
        FDataField = nullptr;
    }
}

void TDBLookupControl::SetKeyFieldName(const std::string& value) {
    if (value == FKeyFieldName) return;
    FKeyFieldName = value;
    // This direct call lets the error for an unknown name reach the caller; ListLinkActiveChanged
    // below would swallow it.
    if (FListLink->GetActive()) UpdateListFields();
    ListLinkActiveChanged();
}

void TDBLookupControl::SetListFieldName(const std::string& value) {
    if (value == FListFieldName) return;
    FListFieldName = value;
    if (FListLink->GetActive()) UpdateListFields();
    ListLinkActiveChanged();
}

// The index is kept as asked even when it is past the end of the current fields: with two fields,
// index 2 shows the first one, and takes effect as soon as a third is listed. KeyValueChanged then
// reads the selected text from the new field.
void TDBLookupControl::SetListFieldIndex(int value) {
    if (value < 0) value = 0;
    if (value == FListFieldIndex) return;
    FListFieldIndex = value;
    if (!FListFields.empty()) {
        FListField = FListFieldIndex < int(FListFields.size()) ? FListFields[std::size_t(FListFieldIndex)]
                                                              : FListFields.front();
        KeyValueChanged();
    }
}

// There is no shortcut for an equal value: SelectCurrent relies on the call to bring the list back
// to the old record after a refused change.
void TDBLookupControl::SetKeyValue(const TVariant& value) {
    FKeyValue = value;
    KeyValueChanged();
}

// Everything is reset first and the members are filled only after the lookups that can raise, so
// an error leaves the list inactive rather than half set. FListActive being true thus means that
// FKeyField and FListField are set and FListFields is not empty. Without list field names the key
// itself is shown.
void TDBLookupControl::UpdateListFields() {
    FListActive = false;
    FKeyField = nullptr;
    FListField = nullptr;
    FListFields.clear();
    TDataSet* dataSet = FListLink->GetDataSet();
    if (!FListLink->GetActive() || !dataSet || FKeyFieldName.empty()) return;
    TField* key = dataSet->FieldByName(FKeyFieldName);
    std::vector<TField*> fields;
    if (!FListFieldName.empty()) dataSet->GetFieldList(fields, FListFieldName);
    if (fields.empty()) fields.push_back(key);
    FKeyField = key;
    FListFields = std::move(fields);
    FListField = FListFieldIndex < int(FListFields.size()) ? FListFields[std::size_t(FListFieldIndex)]
                                                          : FListFields.front();
    FListActive = true;
}

void TDBLookupControl::ListLinkActiveChanged() {
    try {
        UpdateListFields();
    } catch (const EDatabaseError&) {
        // A name the dataset does not know leaves the list empty; the
        // setters report it.
        FListActive = false;
        FKeyField = nullptr;
        FListField = nullptr;
        FListFields.clear();
    }
}

// A successful call leaves the list dataset on the matching record, which callers use right away.
// A clear key returns false without moving anything. The empty options ask for a full,
// case-sensitive match, unlike the search in KeyPress.
bool TDBLookupControl::LocateKey() {
    if (!FListActive || VarIsClear(FKeyValue)) return false;
    try {
        return FListLink->GetDataSet()->Locate(FKeyFieldName, FKeyValue, TLocateOptions{});
    } catch (const EConvertError&) {
        return false;   // a key the key field cannot hold matches nothing
    }
}

// Reads the record the link currently has active, so inside a TActiveRecordScope it gives the key
// of the row last passed to Read.
TVariant TDBLookupControl::CurrentKey() const { return FKeyField ? FKeyField->GetAsVariant() : Null(); }

// Expects the list dataset to stand on the chosen record already. The key is copied before the
// edit starts, because events during the edit may move the list.
void TDBLookupControl::SelectCurrent() {
    if (!FListActive) return;
    TVariant key = CurrentKey();
    if (FDataField) {
        // The field's change comes back through the data link and selects.
        // A field that cannot change keeps its key (and the selection).
        if (VarSameValue(key, FDataField->GetAsVariant()) || !FDataField->CanModify() || !FDataLink->Edit()) {
            SetKeyValue(FDataField->GetAsVariant());
            return;
        }
        FDataField->SetAsVariant(key);
        return;
    }
    // Without a data field no change will come back through the data link, so the key is set here
    // directly.
    FKeyValue = key;
    KeyValueChanged();
}

// --- TDBLookupListBox ----------------------------------------------------------------

TDBLookupListBox::TDBLookupListBox(TComponent* owner) : TDBLookupControl(owner) {
    // The item height must be known before SetBounds turns a height into rows. The buffer count is
    // set explicitly because SetBounds sets it only when the number of rows changes.
    UpdateItemHeight();
    FListLink->SetBufferCount(FRowCount);
    SetBounds(0, 0, 121, FRowCount * FItemHeight + BorderSize());
}

TDBLookupListBox::~TDBLookupListBox() = default;

// Before the window exists a fixed allowance is used; afterwards the difference between outer and
// client height is the real figure. CreateWnd applies the height again for that reason.
int TDBLookupListBox::BorderSize() const {
    if (HandleAllocated()) return FHeight - GetClientHeight();
    return FBorderStyle == bsSingle ? 4 : 0;
}

// The sample has a capital and a descender, so the height suits both. The minimum of 1 keeps a row
// from having no height.
void TDBLookupListBox::UpdateItemHeight() {
    TMeasureCanvas measure(GetFont());
    FItemHeight = std::max(1, measure.TextHeight("Wg"));
}

// FRowCount is set before SetBounds, which then works out the same number of rows and leaves the
// buffer count alone, hence the call here. With 7 rows of 13 and a border of 4 the height is 95,
// and (95 - 4) / 13 gives 7 again.
void TDBLookupListBox::SetRowCount(int value) {
    value = std::clamp(value, 1, 100);
    FRowCount = value;
    FListLink->SetBufferCount(value);
    SetBounds(FLeft, FTop, FWidth, value * FItemHeight + BorderSize());
}

void TDBLookupListBox::SetBounds(int left, int top, int width, int height) {
    // The height holds whole rows: it sets RowCount.
    int border = BorderSize();
    // A partial row is dropped: with rows of 16 and a border of 4, a height of 110 gives 106 / 16
    // = 6 rows and becomes 100. A height of 0 still gives one row, so 20.
    int rows = std::clamp((height - border) / std::max(1, FItemHeight), 1, 100);
    if (rows != FRowCount) {
        FRowCount = rows;
        FListLink->SetBufferCount(rows);
    }
    TDBLookupControl::SetBounds(left, top, width, rows * FItemHeight + border);
}

void TDBLookupListBox::SetBorderStyle(TBorderStyle value) {
    if (value == FBorderStyle) return;
    FBorderStyle = value;
    // The border is a window style set in CreateParams, so an existing window has to be created
    // again. SetRowCount then keeps the number of rows and lets the height take up the new border.
    if (HandleAllocated()) RecreateWnd();
    SetRowCount(FRowCount);
}

// Counts the records buffered by the link, that is the rows on show, not the records of the
// dataset.
int TDBLookupListBox::GetRecordCount() const { return FListActive ? FListLink->GetRecordCount() : 0; }

// A column is as wide as its display width in digits: 10 digits of 7 pixels without overhang give
// 74. The last column takes what is left of the client width, which is 126 of 200 here, or 0 when
// the others already fill it.
int TDBLookupListBox::GetColumnWidth(int index) const {
    int count = int(FListFields.size());
    if (index < 0 || index >= count) return 0;
    TMeasureCanvas measure(GetFont());
    int overhang = measure.Metrics().tmOverhang;
    int digit = measure.TextWidth("0") - overhang;
    auto width = [&](int i) { return FListFields[std::size_t(i)]->GetDisplayWidth() * digit + overhang + 4; };
    if (index < count - 1) return width(index);
    int used = 0;
    for (int i = 0; i < count - 1; ++i) used += width(i);
    return std::max(0, GetClientWidth() - used);
}

// Positions outside the rows go to the nearest one: with three rows of 16, y = 100 gives row 2 and
// a negative y gives row 0. The result is -1 only when there are no records.
int TDBLookupListBox::RowAtPos(int y) const {
    int records = GetRecordCount();
    if (records == 0) return -1;
    return std::clamp(y / std::max(1, FItemHeight), 0, records - 1);
}

std::string TDBLookupListBox::CellText(int row, int column) const {
    if (!FListActive || row < 0 || row >= GetRecordCount() || column < 0 || column >= int(FListFields.size()))
        return {};
    // The text is built before the scope's destructor runs, so it is read from the requested row
    // and the link is back on its own record when the caller gets it.
    TActiveRecordScope scope(*FListLink);
    scope.Read(row);
    return FListFields[std::size_t(column)]->GetDisplayText();
}

void TDBLookupListBox::SelectRow(int row) {
    if (!FListActive || row < 0 || row >= GetRecordCount()) return;
    // MoveBy counts from the active record: with row 2 active, choosing row 5 moves by 3.
    FListLink->MoveBy(row - FListLink->GetActiveRecord());
    SelectCurrent();
}

void TDBLookupListBox::MoveSelection(int delta) {
    if (!FListActive) return;
    // Scrolling moves the dataset away from the selection without changing the key. So the cursor
    // first returns to the selected record, by its row when buffered or else through LocateKey,
    // and delta counts from there.
    if (FSelectedRow >= 0) {
        FListLink->MoveBy(FSelectedRow - FListLink->GetActiveRecord());
        FListLink->MoveBy(delta);
    } else if (!LocateKey()) {
        // Nothing selected yet: the first move picks the first record.
        FListLink->GetDataSet()->First();
    } else {
        FListLink->MoveBy(delta);
    }
    SelectCurrent();
}

void TDBLookupListBox::KeyValueChanged() {
    // Any change of key ends the running search; KeyPress puts its text back afterwards.
    FSearchText.clear();
    FSelectedItem.clear();
    if (FListActive) {
        if (LocateKey()) {
            // LocateKey has just made the matching record current, so the list field now gives its
            // text. An unknown key sends the list to its first record, while a clear key leaves it
            // where it is.
            FSelectedItem = FListField->GetDisplayText();
        } else if (!VarIsClear(FKeyValue)) {
            FListLink->GetDataSet()->First();
        }
    }
    UpdateSelection();
}

void TDBLookupListBox::ListLinkActiveChanged() {
    TDBLookupControl::ListLinkActiveChanged();
    if (FListActive) {
        KeyValueChanged();
    } else {
        // FKeyValue is left alone, so the selection returns when the list becomes active again.
        FSelectedItem.clear();
        UpdateSelection();
    }
}

void TDBLookupListBox::ListLinkDataChanged() { UpdateSelection(); }

void TDBLookupListBox::UpdateSelection() {
    // The row is relative to the buffered window, so -1 can also mean that the selected record is
    // scrolled out of view; FKeyValue still holds it.
    FSelectedRow = -1;
    if (FListActive && !VarIsClear(FKeyValue)) {
        // The scope must end before UpdateScrollBar, which computes the top record from the link's
        // active record.
        TActiveRecordScope scope(*FListLink);
        for (int row = 0; row < FListLink->GetRecordCount(); ++row) {
            scope.Read(row);
            if (VarSameValue(CurrentKey(), FKeyValue)) {
                FSelectedRow = row;
                break;
            }
        }
    }
    UpdateScrollBar();
    Invalidate();
}

void TDBLookupListBox::UpdateScrollBar() {
    if (!HandleAllocated()) return;
    SCROLLINFO si;
    si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    TDataSet* dataSet = FListActive ? FListLink->GetDataSet() : nullptr;
    if (!dataSet) {
        si.nMin = 0;
        si.nMax = 0;
    } else if (dataSet->IsSequenced()) {
        // The record number counts from 1 and the active row from 0, so the difference is the
        // number of the top record: record 12 on row 4 means record 8 on top and a thumb position
        // of 7.
        int first = dataSet->GetRecNo() - FListLink->GetActiveRecord();
        si.nMin = 0;
        si.nMax = std::max(0, dataSet->GetRecordCount() - 1);
        si.nPage = UINT(FRowCount);
        si.nPos = std::max(0, first - 1);
    } else if (FListLink->GetRecordCount() < FRowCount) {
        si.nMin = 0;
        si.nMax = 0;   // everything fits
    } else {
        // Without record numbers the thumb shows start, middle or end.
        si.nMin = 0;
        si.nMax = 2;
        si.nPage = 0;
        si.nPos = dataSet->GetBOF() ? 0 : dataSet->GetEOF() ? 2 : 1;
    }
    SetScrollInfo(FHandle, SB_VERT, si, true);
}

// --- window -------------------------------------------------------------------

void TDBLookupListBox::CreateParams(TCreateParams& params) {
    TDBLookupControl::CreateParams(params);
    params.Style |= WS_VSCROLL;
    if (FBorderStyle == bsSingle) params.ExStyle |= WS_EX_CLIENTEDGE;
}

void TDBLookupListBox::CreateWnd() {
    TDBLookupControl::CreateWnd();
    FDefWndProc = FocusLookProc(FDefWndProc, [this](bool look) { FFocusLook = look; });
    SetRowCount(FRowCount);   // the real border is known now
    UpdateScrollBar();
}

void TDBLookupListBox::CMFontChanged(TMessage& message) {
    VX_INHERITED(message);
    UpdateItemHeight();
    SetRowCount(FRowCount);
    Invalidate();
}

// Without this a dialog would use the arrow keys to move between controls, and KeyDown would not
// see them. Tab is not asked for, so it still leaves the list.
void TDBLookupListBox::WMGetDlgCode(TMessage& message) { message.Result = DLGC_WANTARROWS | DLGC_WANTCHARS; }

void TDBLookupListBox::WMVScroll(TMessage& message) {
    message.Result = 0;
    if (!FListActive) return;
    TDataSet* dataSet = FListLink->GetDataSet();
    int active = FListLink->GetActiveRecord();
    int records = FListLink->GetRecordCount();
    switch (message.ScrollCode()) {
        // Moves count from the active row, so they first cross to the edge of the window and then
        // go beyond it. With row 2 of 7 active, a line up is -3, a line down 5, a page up -9 and a
        // page down 11. The key does not change.
        case SB_LINEUP: FListLink->MoveBy(-active - 1); break;
        case SB_LINEDOWN: FListLink->MoveBy(records - active); break;
        case SB_PAGEUP: FListLink->MoveBy(-active - FRowCount); break;
        case SB_PAGEDOWN: FListLink->MoveBy(records - 1 - active + FRowCount); break;
        case SB_TOP: dataSet->First(); break;
        case SB_BOTTOM: dataSet->Last(); break;
        case SB_THUMBPOSITION:
            if (dataSet->IsSequenced()) {
                int pos = ScrollRequest(FHandle, message, 0, FRowCount, dataSet->GetRecordCount());
                // Put the record at pos on the top row: go past it by a
                // window and come back.
                dataSet->SetRecNo(std::min(dataSet->GetRecordCount(), pos + FRowCount));
                dataSet->SetRecNo(pos + 1);
            } else if (message.ScrollPos() <= 0) {
                dataSet->First();
            } else if (message.ScrollPos() >= 2) {
                dataSet->Last();
            }
            break;
        default: break;
    }
    UpdateSelection();
}

void TDBLookupListBox::WMMouseWheel(TMessage& message) {
    message.Result = 0;
    if (!FListActive) return;
    int rows = WheelRows(message);
    int active = FListLink->GetActiveRecord();
    int records = FListLink->GetRecordCount();
    // A positive count scrolls up. With row 2 of 7 active, 3 rows up is -5 and 3 rows down is 7:
    // four to reach the bottom row and three past it.
    if (rows > 0) FListLink->MoveBy(-active - rows);
    else if (rows < 0) FListLink->MoveBy(records - active - 1 - rows);
    UpdateSelection();
}

void TDBLookupListBox::WMTimer(TMessage& message) {
    if (message.TimerID() != kTrackTimer) {
        VX_INHERITED(message);
        return;
    }
    // Keeps the selection moving while the mouse rests outside the list. The test is needed
    // because a timer message already queued can still arrive after KillTimer.
    if (FTracking && FTrackDelta != 0) MoveSelection(FTrackDelta);
}

// --- painting ---------------------------------------------------------------------

void TDBLookupListBox::Paint() {
    TCanvas* canvas = GetCanvas();
    TRect client = GetClientRect();
    canvas->GetBrush()->SetStyle(bsSolid);
    canvas->GetBrush()->SetColor(FColor);
    canvas->FillRect(client);
    if (!FListActive) return;
    canvas->GetFont()->Assign(GetFont());
    TColor textColor = GetFont()->GetColor();
    int columns = int(FListFields.size());
    std::vector<int> widths;
    // Widths are worked out once, before the rows, since GetColumnWidth sets up a measuring canvas
    // on every call.
    for (int c = 0; c < columns; ++c) widths.push_back(GetColumnWidth(c));
    bool focused = FFocusLook || Focused();
    TActiveRecordScope scope(*FListLink);
    int records = FListLink->GetRecordCount();
    for (int row = 0; row < records; ++row) {
        scope.Read(row);
        bool selected = row == FSelectedRow;
        TRect line{0, row * FItemHeight, client.Right, (row + 1) * FItemHeight};
        canvas->GetBrush()->SetColor(selected ? clHighlight : FColor);
        canvas->FillRect(line);
        canvas->GetFont()->SetColor(selected ? clHighlightText : textColor);
        int x = 0;
        for (int c = 0; c < columns; ++c) {
            TField* field = FListFields[std::size_t(c)];
            // Cells are cut at the client edge: in a width of 121, columns of 74 and 60 take 0 to
            // 74 and 74 to 121, and any later one gets no width.
            TRect cell{x, line.Top, std::min(client.Right, x + widths[std::size_t(c)]), line.Bottom};
            std::string text = field->GetDisplayText();
            int textX = cell.Left + 2;
            // Text wider than its cell starts left of it when aligned right or centred; the clip
            // rectangle keeps it out of the neighbouring column.
            if (field->GetAlignment() == taRightJustify) textX = cell.Right - 2 - canvas->TextWidth(text);
            else if (field->GetAlignment() == taCenter) textX = cell.Left + (cell.Width() - canvas->TextWidth(text)) / 2;
            TRect clip = cell;
            // The last pixel is left to the separator line drawn below.
            if (c < columns - 1) clip.Right -= 1;
            canvas->TextRect(clip, textX, cell.Top, text);
            if (c < columns - 1) {
                canvas->GetPen()->SetColor(selected ? clHighlightText : clBtnFace);
                canvas->MoveTo(cell.Right - 1, cell.Top);
                canvas->LineTo(cell.Right - 1, cell.Bottom);
            }
            x = cell.Right;
        }
        if (selected && focused) canvas->DrawFocusRect(line);
    }
}

// --- keyboard and mouse -----------------------------------------------------------

void TDBLookupListBox::KeyPress(char32_t& key) {
    TDBLookupControl::KeyPress(key);
    if (key == 0 || !FListActive) return;
    // Works on a copy, because SelectCurrent leads to KeyValueChanged, which clears FSearchText.
    std::string text = FSearchText;
    if (key == 8) {
        while (!text.empty() && (static_cast<unsigned char>(text.back()) & 0xC0) == 0x80) text.pop_back();
        if (!text.empty()) text.pop_back();
    } else if (key == 27) {
        FSearchText.clear();
        return;
    } else if (key >= 32 && key != 127) {
        AppendUtf8(text, key);
    } else {
        return;
    }
    FSearchText = text;
    if (text.empty()) return;
    if (FListLink->GetDataSet()->Locate(FListField->GetFieldName(), TVariant(text),
                                        TLocateOptions{loCaseInsensitive, loPartialKey}))
        SelectCurrent();
    FSearchText = text;   // selecting forgets searches; this one goes on
}

void TDBLookupListBox::KeyDown(int& key, TShiftState shift) {
    TDBLookupControl::KeyDown(key, shift);
    if (key == 0 || !FListActive) return;
    // A page is one row less than the window, so 7 rows move by 6 and one row stays as context. A
    // list of a single row still moves by 1.
    int page = std::max(1, FRowCount - 1);
    switch (key) {
        case VK_UP: MoveSelection(-1); break;
        case VK_DOWN: MoveSelection(1); break;
        case VK_PRIOR: MoveSelection(-page); break;
        case VK_NEXT: MoveSelection(page); break;
        case VK_HOME:
            FListLink->GetDataSet()->First();
            SelectCurrent();
            break;
        case VK_END:
            FListLink->GetDataSet()->Last();
            SelectCurrent();
            break;
        default: break;
    }
}

void TDBLookupListBox::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    if (button == mbLeft) {
        TakeFocusOnPress(this);
        FTracking = true;
        // An empty list gives row -1, which SelectRow ignores.
        SelectRow(RowAtPos(y));
    }
    TDBLookupControl::MouseDown(button, shift, x, y);
}

void TDBLookupListBox::MouseMove(TShiftState shift, int x, int y) {
    if (FTracking && shift.Contains(ssLeft) && FListActive) {
        int delta = y < 0 ? -1 : y >= GetClientHeight() ? 1 : 0;
        if (delta == 0) {
            SelectRow(RowAtPos(y));
        } else {
            MoveSelection(delta);
        }
        // The timer is touched only when the direction changes, so small mouse movements outside
        // the list do not keep restarting it. Going straight from above to below sets the same
        // timer ID again, which replaces the running timer.
        if (delta != FTrackDelta && HandleAllocated()) {
            if (delta != 0) SetTimer(FHandle, kTrackTimer, kTrackTimerMs);
            else KillTimer(FHandle, kTrackTimer);
        }
        FTrackDelta = delta;
    }
    TDBLookupControl::MouseMove(shift, x, y);
}

void TDBLookupListBox::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    if (button == mbLeft && FTracking) {
        FTracking = false;
        // A delta other than 0 marks a running timer, so it is tested before being reset.
        if (FTrackDelta != 0 && HandleAllocated()) KillTimer(FHandle, kTrackTimer);
        FTrackDelta = 0;
    }
    TDBLookupControl::MouseUp(button, shift, x, y);
}

// --- TPopupDataList ----------------------------------------------------------------

TPopupDataList::TPopupDataList(TComponent* owner) : TDBLookupListBox(owner) {
    FVisible = false;
    FTabStop = false;
    // A drop-down draws its selection as focused: the keyboard stays with
    // the editor that opened it.
    FFocusLook = true;
}

void TPopupDataList::CreateParams(TCreateParams& params) {
    TDBLookupListBox::CreateParams(params);
    DropDownParams(params);
}

void TPopupDataList::CreateWnd() {
    TDBLookupListBox::CreateWnd();
    // With no parent the window belongs to the desktop and is not clipped to the form. The handle
    // must exist first, so this follows the inherited call.
    vx::SetParent(FHandle, nullptr);
}

// --- published properties (after those of the control layer's classes) ----------

VX_PUBLISHED(TDBLookupControl, TCustomControl) {
    // What the constructor sets, unlike the control layer's defaults.
    Property("ParentColor", &TControl::GetParentColor, &TControl::SetParentColor).Default(false);
    Property("TabStop", &TWinControl::GetTabStop, &TWinControl::SetTabStop).Default(true);
    Property("DataField", &TDBLookupControl::GetDataFieldName, &TDBLookupControl::SetDataFieldName);
    Property("DataSource", &TDBLookupControl::GetDataSource, &TDBLookupControl::SetDataSource);
    Property("KeyField", &TDBLookupControl::GetKeyFieldName, &TDBLookupControl::SetKeyFieldName);
    Property("ListField", &TDBLookupControl::GetListFieldName, &TDBLookupControl::SetListFieldName);
    Property("ListFieldIndex", &TDBLookupControl::GetListFieldIndex, &TDBLookupControl::SetListFieldIndex)
        .Default(0);
    Property("ListSource", &TDBLookupControl::GetListSource, &TDBLookupControl::SetListSource);
}

VX_PUBLISHED(TDBLookupListBox, TDBLookupControl) {
    // Assigned values pass through SetRowCount, so they are held to 1 to 100 and change the
    // control's height.
    Property("RowCount", &TDBLookupListBox::GetRowCount, &TDBLookupListBox::SetRowCount).Default(7);
}

}  // namespace vx
