#include "platform/stdctrls/listview.h"

#include <algorithm>

#include "platform/stdctrls/ctl_support.h"

namespace vx {

// --- TListItem -----------------------------------------------------------------

TListItem::TListItem(TListItems* owner) : FOwner(owner), FSubItems(std::make_unique<TStringList>()) {}

TListItem::~TListItem() = default;

TPersistent* TListItem::GetOwner() const { return FOwner; }

TListView* TListItem::GetListView() const { return FOwner ? FOwner->GetListView() : nullptr; }

int TListItem::GetIndex() const { return FOwner ? FOwner->IndexOf(this) : -1; }

void TListItem::SetCaption(const std::string& value) {
    if (value == FCaption) return;
    FCaption = value;
    if (TListView* view = GetListView()) {
        view->InvalidateItem(this);
        view->Change(this, ctText);
    }
}

void TListItem::SetImageIndex(int value) {
    if (value == FImageIndex) return;
    FImageIndex = value;
    if (TListView* view = GetListView()) {
        view->InvalidateItem(this);
        view->Change(this, ctImage);
    }
}

void TListItem::SetSelected(bool value) {
    if (value == FSelected) return;
    TListView* view = GetListView();
    if (value && view && !view->GetMultiSelect()) {
        for (int i = 0; i < FOwner->GetCount(); ++i) {
            TListItem* other = FOwner->GetItem(i);
            if (other != this) other->SetSelected(false);
        }
    }
    TItemStates old;
    if (FSelected) old += isSelected;
    if (FFocused) old += isFocused;
    FSelected = value;
    if (view) view->ItemStateChanged(this, old);
}

void TListItem::SetFocused(bool value) {
    if (value == FFocused) return;
    TListView* view = GetListView();
    if (value && FOwner) {
        for (int i = 0; i < FOwner->GetCount(); ++i) {
            TListItem* other = FOwner->GetItem(i);
            if (other != this) other->SetFocused(false);
        }
    }
    TItemStates old;
    if (FSelected) old += isSelected;
    if (FFocused) old += isFocused;
    FFocused = value;
    if (view) view->ItemStateChanged(this, old);
}

void TListItem::MakeVisible() {
    if (TListView* view = GetListView()) view->MakeItemVisible(GetIndex());
}

TRect TListItem::DisplayRect() const {
    TListView* view = GetListView();
    return view ? view->ItemRect(GetIndex()) : TRect{};
}

void TListItem::Assign(const TPersistent* source) {
    if (auto* item = dynamic_cast<const TListItem*>(source)) {
        SetCaption(item->FCaption);
        FSubItems->Assign(*item->FSubItems);
        FData = item->FData;
        SetImageIndex(item->FImageIndex);
        return;
    }
    TPersistent::Assign(source);
}

// --- TListItems ----------------------------------------------------------------

TListItems::TListItems(TListView* owner) : FOwner(owner) {}

TListItems::~TListItems() = default;

TPersistent* TListItems::GetOwner() const { return FOwner; }

TListItem* TListItems::Add() { return Insert(GetCount()); }

TListItem* TListItems::Insert(int index) {
    index = std::clamp(index, 0, GetCount());
    auto item = std::make_unique<TListItem>(this);
    TListItem* result = item.get();
    FItems.insert(FItems.begin() + index, std::move(item));
    if (FOwner && FOwner->FAnchor >= index) ++FOwner->FAnchor;
    if (FOwner && FUpdateCount == 0) FOwner->ItemsChanged();
    return result;
}

void TListItems::Delete(int index) {
    if (index < 0 || index >= GetCount()) return;
    FItems.erase(FItems.begin() + index);
    if (FOwner) {
        if (FOwner->FAnchor == index) FOwner->FAnchor = -1;
        else if (FOwner->FAnchor > index) --FOwner->FAnchor;
        if (FUpdateCount == 0) FOwner->ItemsChanged();
    }
}

void TListItems::Clear() {
    if (FItems.empty()) return;
    FItems.clear();
    if (FOwner) {
        FOwner->FAnchor = -1;
        if (FUpdateCount == 0) FOwner->ItemsChanged();
    }
}

int TListItems::IndexOf(const TListItem* item) const {
    for (std::size_t i = 0; i < FItems.size(); ++i)
        if (FItems[i].get() == item) return int(i);
    return -1;
}

void TListItems::BeginUpdate() { ++FUpdateCount; }

void TListItems::EndUpdate() {
    if (FUpdateCount == 0) return;
    if (--FUpdateCount == 0 && FOwner) FOwner->ItemsChanged();
}

// --- TListColumn / TListColumns -------------------------------------------------

TListColumn::TListColumn(TCollection* collection) : TCollectionItem(collection) {}

TListColumn::~TListColumn() = default;

void TListColumn::SetCaption(const std::string& value) {
    if (value == FCaption) return;
    FCaption = value;
    Changed(false);
}

void TListColumn::SetWidth(int value) {
    value = std::max(0, value);
    if (value == FWidth) return;
    FWidth = value;
    Changed(false);
}

std::string TListColumn::GetDisplayName() const {
    return FCaption.empty() ? TCollectionItem::GetDisplayName() : FCaption;
}

TListColumns::TListColumns(TListView* owner) : TCollection(ItemClass<TListColumn>(), owner), FOwner(owner) {}

void TListColumns::Update(TCollectionItem*) {
    if (FOwner) FOwner->Invalidate();
}

// --- TListView ------------------------------------------------------------------

TListView::TListView(TComponent* owner) : TCustomControl(owner) {
    FItems = std::make_unique<TListItems>(this);
    FColumns = std::make_unique<TListColumns>(this);
    FControlStyle = TControlStyle{csCaptureMouse, csClickEvents, csDoubleClicks, csSetCaption, csOpaque};
    FColor = clWindow;
    FParentColor = false;
    FTabStop = true;
    TMeasureCanvas measure(GetFont());
    FRowHeight = measure.TextHeight("Wg") + 4;
    SetBounds(0, 0, 250, 150);
}

TListView::~TListView() {
    FDestroying = true;
    FItems.reset();
    FColumns.reset();
}

void TListView::SetViewStyle(TViewStyle value) {
    if (value == FViewStyle) return;
    FViewStyle = value;
    UpdateScrollBar();
    Invalidate();
}

void TListView::SetShowColumnHeaders(bool value) {
    if (value == FShowColumnHeaders) return;
    FShowColumnHeaders = value;
    UpdateScrollBar();
    Invalidate();
}

void TListView::SetMultiSelect(bool value) {
    if (value == FMultiSelect) return;
    FMultiSelect = value;
    if (!value) {
        // Keep only the first selected item.
        TListItem* first = GetSelected();
        if (first) SelectOnly(first);
    }
}

void TListView::SetRowSelect(bool value) {
    if (value == FRowSelect) return;
    FRowSelect = value;
    Invalidate();
}

void TListView::SetHideSelection(bool value) {
    if (value == FHideSelection) return;
    FHideSelection = value;
    Invalidate();
}

void TListView::SetBorderStyle(TBorderStyle value) {
    if (value == FBorderStyle) return;
    FBorderStyle = value;
    if (HandleAllocated()) RecreateWnd();
}

// --- selection ------------------------------------------------------------------

TListItem* TListView::GetSelected() const { return GetNextItem(nullptr, TSearchDirection::sdAll, TItemStates{isSelected}); }

void TListView::SetSelected(TListItem* item) {
    if (!item) {
        ClearSelection();
        return;
    }
    SelectOnly(item);
    FocusAndAnchor(item->GetIndex());
}

int TListView::GetSelCount() const {
    int count = 0;
    for (int i = 0; i < FItems->GetCount(); ++i)
        if (FItems->GetItem(i)->GetSelected()) ++count;
    return count;
}

TListItem* TListView::GetNextItem(TListItem* start, TSearchDirection, TItemStates states) const {
    int from = start ? FItems->IndexOf(start) + 1 : 0;
    for (int i = std::max(0, from); i < FItems->GetCount(); ++i) {
        TListItem* item = FItems->GetItem(i);
        if (states.Contains(isSelected) && !item->GetSelected()) continue;
        if (states.Contains(isFocused) && !item->GetFocused()) continue;
        return item;
    }
    return nullptr;
}

TListItem* TListView::GetItemFocused() const { return GetNextItem(nullptr, TSearchDirection::sdAll, TItemStates{isFocused}); }

void TListView::SetItemFocused(TListItem* item) {
    if (item) {
        item->SetFocused(true);
    } else if (TListItem* focused = GetItemFocused()) {
        focused->SetFocused(false);
    }
}

void TListView::SelectAll() {
    if (!FMultiSelect) return;
    for (int i = 0; i < FItems->GetCount(); ++i) FItems->GetItem(i)->SetSelected(true);
}

void TListView::ClearSelection() {
    for (int i = 0; i < FItems->GetCount(); ++i) FItems->GetItem(i)->SetSelected(false);
}

void TListView::SelectOnly(TListItem* item) {
    for (int i = 0; i < FItems->GetCount(); ++i) {
        TListItem* other = FItems->GetItem(i);
        if (other != item) other->SetSelected(false);
    }
    if (item) item->SetSelected(true);
}

void TListView::SelectRange(int anchor, int index) {
    if (anchor < 0) anchor = index;
    int lo = std::min(anchor, index);
    int hi = std::max(anchor, index);
    for (int i = 0; i < FItems->GetCount(); ++i)
        if (i < lo || i > hi) FItems->GetItem(i)->SetSelected(false);
    for (int i = lo; i <= hi && i < FItems->GetCount(); ++i) FItems->GetItem(i)->SetSelected(true);
}

void TListView::FocusAndAnchor(int index) {
    if (index < 0 || index >= FItems->GetCount()) return;
    FAnchor = index;
    FItems->GetItem(index)->SetFocused(true);
    MakeItemVisible(index);
}

void TListView::Change(TListItem* item, TItemChange change) {
    if (FDestroying) return;
    if (OnChange) OnChange(this, item, change);
}

void TListView::ItemStateChanged(TListItem* item, TItemStates old) {
    if (FDestroying) return;
    InvalidateItem(item);
    Change(item, ctState);
    if (old.Contains(isSelected) != item->GetSelected() && OnSelectItem)
        OnSelectItem(this, item, item->GetSelected());
}

void TListView::ItemsChanged() {
    if (FDestroying) return;
    FTopIndex = std::clamp(FTopIndex, 0, std::max(0, FItems->GetCount() - VisibleRowCount()));
    UpdateScrollBar();
    Invalidate();
}

// --- geometry ------------------------------------------------------------------

int TListView::RowHeight() const { return FRowHeight; }

int TListView::HeaderHeight() const {
    return FViewStyle == vsReport && FShowColumnHeaders ? FRowHeight + 2 : 0;
}

int TListView::VisibleRowCount() const {
    return std::max(1, (GetClientHeight() - HeaderHeight()) / std::max(1, FRowHeight));
}

TRect TListView::ItemRect(int index) const {
    int top = HeaderHeight() + (index - FTopIndex) * FRowHeight;
    return TRect{0, top, GetClientWidth(), top + FRowHeight};
}

TListItem* TListView::GetItemAt(int x, int y) const {
    if (y < HeaderHeight() || x < 0 || x >= GetClientWidth()) return nullptr;
    int index = FTopIndex + (y - HeaderHeight()) / std::max(1, FRowHeight);
    if (index < 0 || index >= FItems->GetCount()) return nullptr;
    if (!FRowSelect) {
        // Without whole-row selection only the first column's text area counts.
        std::vector<int> edges = ColumnEdges();
        if (x >= edges[1]) return nullptr;
    }
    return FItems->GetItem(index);
}

void TListView::SetTopIndex(int value) {
    value = std::clamp(value, 0, std::max(0, FItems->GetCount() - VisibleRowCount()));
    if (value == FTopIndex) return;
    FTopIndex = value;
    UpdateScrollBar();
    Invalidate();
}

void TListView::MakeItemVisible(int index) {
    if (index < 0 || index >= FItems->GetCount()) return;
    int visible = VisibleRowCount();
    if (index < FTopIndex) SetTopIndex(index);
    else if (index >= FTopIndex + visible) SetTopIndex(index - visible + 1);
}

void TListView::InvalidateItem(const TListItem* item) {
    if (!HandleAllocated() || !item) return;
    TRect r = ItemRect(item->GetIndex());
    InvalidateRect(FHandle, &r, false);
}

void TListView::UpdateScrollBar() {
    if (!HandleAllocated()) return;
    SCROLLINFO si;
    si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    si.nMin = 0;
    si.nMax = std::max(0, FItems->GetCount() - 1);
    si.nPage = UINT(VisibleRowCount());
    si.nPos = FTopIndex;
    SetScrollInfo(FHandle, SB_VERT, si, true);
}

std::vector<int> TListView::ColumnEdges() const {
    std::vector<int> edges{0};
    int x = 0;
    if (FViewStyle == vsReport && FColumns->GetCount() > 0) {
        for (int i = 0; i < FColumns->GetCount(); ++i) {
            x += FColumns->GetItem(i)->GetWidth();
            edges.push_back(x);
        }
    } else {
        edges.push_back(GetClientWidth());
    }
    return edges;
}

std::string TListView::CellText(const TListItem* item, int column) const {
    if (column == 0) return item->GetCaption();
    TStrings* sub = item->GetSubItems();
    return column - 1 < sub->GetCount() ? sub->Get(column - 1) : std::string();
}

// --- window ----------------------------------------------------------------------

void TListView::CreateParams(TCreateParams& params) {
    TCustomControl::CreateParams(params);
    params.Style |= WS_VSCROLL;
    if (FBorderStyle == bsSingle) params.ExStyle |= WS_EX_CLIENTEDGE;
}

void TListView::CreateWnd() {
    TCustomControl::CreateWnd();
    UpdateScrollBar();
}

void TListView::WMSize(TMessage& message) {
    VX_INHERITED(message);
    int top = std::clamp(FTopIndex, 0, std::max(0, FItems->GetCount() - VisibleRowCount()));
    if (top != FTopIndex) FTopIndex = top;
    UpdateScrollBar();
    Invalidate();
}

void TListView::WMSetFocus(TMessage& message) {
    VX_INHERITED(message);
    Invalidate();
}

void TListView::WMKillFocus(TMessage& message) {
    VX_INHERITED(message);
    Invalidate();
}

void TListView::CMFontChanged(TMessage& message) {
    VX_INHERITED(message);
    TMeasureCanvas measure(GetFont());
    FRowHeight = measure.TextHeight("Wg") + 4;
    ItemsChanged();
}

void TListView::WMGetDlgCode(TMessage& message) { message.Result = DLGC_WANTARROWS; }

void TListView::WMVScroll(TMessage& message) {
    SetTopIndex(ScrollRequest(FHandle, message, FTopIndex, VisibleRowCount(), FItems->GetCount()));
    message.Result = 0;
}

void TListView::WMMouseWheel(TMessage& message) {
    SetTopIndex(FTopIndex - WheelRows(message));
    message.Result = 0;
}

// --- painting ----------------------------------------------------------------------

void TListView::Paint() {
    TCanvas* canvas = GetCanvas();
    TRect client = GetClientRect();
    canvas->GetBrush()->SetStyle(bsSolid);
    canvas->GetBrush()->SetColor(FColor);
    canvas->FillRect(client);
    canvas->GetFont()->Assign(GetFont());
    TColor textColor = GetFont()->GetColor();
    HDC dc = canvas->GetHandle();
    std::vector<int> edges = ColumnEdges();
    int columns = int(edges.size()) - 1;

    int header = HeaderHeight();
    if (header > 0) {
        for (int c = 0; c < columns; ++c) {
            TRect r{edges[std::size_t(c)], 0, edges[std::size_t(c) + 1], header};
            canvas->GetBrush()->SetColor(clBtnFace);
            canvas->FillRect(r);
            TRect e = r;
            DrawEdge(dc, e, EDGE_RAISED, BF_RECT);
            canvas->GetFont()->SetColor(clBtnText);
            canvas->GetBrush()->SetStyle(bsClear);
            TRect t = r;
            InflateRect(t, -4, 0);
            DrawText(dc, FColumns->GetItem(c)->GetCaption(), t,
                     DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
            canvas->GetBrush()->SetStyle(bsSolid);
        }
        if (edges.back() < client.Right) {
            TRect r{edges.back(), 0, client.Right, header};
            canvas->GetBrush()->SetColor(clBtnFace);
            canvas->FillRect(r);
            DrawEdge(dc, r, EDGE_RAISED, BF_RECT);
        }
    }

    bool focused = Focused();
    int last = std::min(FItems->GetCount() - 1, FTopIndex + VisibleRowCount());
    for (int i = FTopIndex; i <= last; ++i) {
        TListItem* item = FItems->GetItem(i);
        TRect row = ItemRect(i);
        bool showSelection = item->GetSelected() && (focused || !FHideSelection);
        TColor back = focused ? clHighlight : clBtnFace;
        TColor fore = focused ? clHighlightText : textColor;
        for (int c = 0; c < columns; ++c) {
            TRect cell{edges[std::size_t(c)], row.Top, edges[std::size_t(c) + 1], row.Bottom};
            std::string text = CellText(item, c);
            bool highlight = showSelection && (FRowSelect || c == 0);
            TRect fill = cell;
            if (highlight && !FRowSelect) {
                fill.Right = std::min(cell.Right, cell.Left + canvas->TextWidth(text) + 8);
            }
            if (highlight) {
                canvas->GetBrush()->SetColor(back);
                canvas->FillRect(fill);
            }
            canvas->GetFont()->SetColor(highlight ? fore : textColor);
            canvas->GetBrush()->SetStyle(bsClear);
            TRect t = cell;
            InflateRect(t, -4, 0);
            DrawText(dc, text, t, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
            canvas->GetBrush()->SetStyle(bsSolid);
        }
        if (focused && item->GetFocused()) {
            TRect r = row;
            if (!FRowSelect) r.Right = std::min(edges[1], r.Left + canvas->TextWidth(item->GetCaption()) + 8);
            else r.Right = std::min(r.Right, edges.back());
            canvas->DrawFocusRect(r);
        }
    }
}

// --- keyboard and mouse ------------------------------------------------------------

void TListView::KeyDown(int& key, TShiftState shift) {
    TCustomControl::KeyDown(key, shift);
    int count = FItems->GetCount();
    if (key == 0 || count == 0) return;
    TListItem* focusedItem = GetItemFocused();
    int index = focusedItem ? focusedItem->GetIndex() : -1;
    int page = std::max(1, VisibleRowCount() - 1);
    bool ctrl = shift.Contains(ssCtrl);
    bool extend = shift.Contains(ssShift) && FMultiSelect;
    switch (key) {
        case VK_UP: index = index < 0 ? 0 : index - 1; break;
        case VK_DOWN: index = index < 0 ? 0 : index + 1; break;
        case VK_PRIOR: index = index < 0 ? 0 : index - page; break;
        case VK_NEXT: index = index < 0 ? 0 : index + page; break;
        case VK_HOME: index = 0; break;
        case VK_END: index = count - 1; break;
        case VK_SPACE:
            if (ctrl && focusedItem && FMultiSelect) focusedItem->SetSelected(!focusedItem->GetSelected());
            else if (focusedItem && !focusedItem->GetSelected()) focusedItem->SetSelected(true);
            return;
        case VK_A:
            if (ctrl) SelectAll();
            return;
        default: return;
    }
    index = std::clamp(index, 0, count - 1);
    if (extend) {
        int anchor = FAnchor;
        SelectRange(anchor, index);
        FItems->GetItem(index)->SetFocused(true);
        MakeItemVisible(index);
        FAnchor = anchor < 0 ? index : anchor;
    } else if (ctrl && FMultiSelect) {
        FItems->GetItem(index)->SetFocused(true);
        MakeItemVisible(index);
    } else {
        SelectOnly(FItems->GetItem(index));
        FocusAndAnchor(index);
    }
}

void TListView::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    if (CanFocus() && !Focused()) SetFocus();
    TListItem* item = GetItemAt(x, y);
    if (button == mbLeft) {
        bool ctrl = shift.Contains(ssCtrl) && FMultiSelect;
        bool extend = shift.Contains(ssShift) && FMultiSelect;
        if (!item) {
            if (!ctrl && !extend) ClearSelection();
        } else if (extend) {
            int anchor = FAnchor;
            SelectRange(anchor, item->GetIndex());
            item->SetFocused(true);
            FAnchor = anchor < 0 ? item->GetIndex() : anchor;
        } else if (ctrl) {
            item->SetSelected(!item->GetSelected());
            FocusAndAnchor(item->GetIndex());
        } else {
            SelectOnly(item);
            FocusAndAnchor(item->GetIndex());
        }
    } else if (button == mbRight && item && !item->GetSelected()) {
        // The popup menu acts on what was clicked.
        SelectOnly(item);
        FocusAndAnchor(item->GetIndex());
    }
    TCustomControl::MouseDown(button, shift, x, y);
}

// --- published properties (after those of the control layer's classes) ----------

VX_PUBLISHED(TListColumn, TCollectionItem) {
    Property("Caption", &TListColumn::GetCaption, &TListColumn::SetCaption);
    Property("Width", &TListColumn::GetWidth, &TListColumn::SetWidth).Default(50);
}

VX_PUBLISHED(TListColumns, TCollection) {}

VX_PUBLISHED(TListView, TCustomControl) {
    // What the constructor sets, unlike the control layer's defaults.
    Property("ParentColor", &TControl::GetParentColor, &TControl::SetParentColor).Default(false);
    Property("TabStop", &TWinControl::GetTabStop, &TWinControl::SetTabStop).Default(true);
    Property("Columns", &TListView::GetColumns);
    Property("HideSelection", &TListView::GetHideSelection, &TListView::SetHideSelection).Default(true);
    Property("MultiSelect", &TListView::GetMultiSelect, &TListView::SetMultiSelect).Default(false);
    Property("ReadOnly", &TListView::GetReadOnly, &TListView::SetReadOnly).Default(false);
    Property("RowSelect", &TListView::GetRowSelect, &TListView::SetRowSelect).Default(false);
    Property("ShowColumnHeaders", &TListView::GetShowColumnHeaders, &TListView::SetShowColumnHeaders)
        .Default(true);
    Property("ViewStyle", &TListView::GetViewStyle, &TListView::SetViewStyle).Default(vsIcon);
    Event("OnChange", &TListView::OnChange);
    Event("OnSelectItem", &TListView::OnSelectItem);
}

}  // namespace vx
