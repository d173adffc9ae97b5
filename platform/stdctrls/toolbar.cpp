/*
 * Lays tool buttons out in a row and tracks which one the mouse is over. The bar looks for the
 * button under each mouse move, marks it hot, drives its hint and then passes the message on to
 * the inherited handling. A button joins or leaves the bar's list when its parent changes, and a
 * change to its bounds or style leads back to ArrangeButtons, which FArranging keeps from
 * re-entering itself. Buttons read the bar's flat flag, image list and hot button while painting,
 * so the bar holds the state they share.
 */
#include "platform/stdctrls/toolbar.h"

#include <algorithm>

#include "platform/stdctrls/hint.h"

namespace vx {

namespace {
constexpr UINT kHotTimer = 1;
constexpr UINT kHotTimerMs = 100;
constexpr int kSeparatorWidth = 8;
constexpr int kEdgeSize = 2;
}  // namespace

// --- TToolButton ---------------------------------------------------------------

TToolButton::TToolButton(TComponent* owner) : TGraphicControl(owner) {
    FControlStyle = TControlStyle{csCaptureMouse, csClickEvents, csSetCaption};
    SetBounds(0, 0, 23, 22);
}

TToolButton::~TToolButton() {
    // This has to run before the base destructor, while FParent can still lead to the bar;
    // otherwise the bar's list would keep a dangling pointer. Once ~TToolBar has finished, the
    // cast in GetToolBar gives nullptr and nothing is called.
    if (TToolBar* bar = GetToolBar()) bar->RemoveButton(this);
}

TToolBar* TToolButton::GetToolBar() const { return dynamic_cast<TToolBar*>(FParent); }

int TToolButton::GetIndex() const {
    TToolBar* bar = GetToolBar();
    if (!bar) return -1;
    auto it = std::find(bar->FButtons.begin(), bar->FButtons.end(), this);
    return it == bar->FButtons.end() ? -1 : int(it - bar->FButtons.begin());
}

void TToolButton::SetParent(TWinControl* value) {
    if (value == FParent) return;
    // GetToolBar reads FParent, so this call finds the old bar, and the same call after the
    // inherited SetParent finds the new one.
    if (TToolBar* bar = GetToolBar()) bar->RemoveButton(this);
    TGraphicControl::SetParent(value);
    if (TToolBar* bar = GetToolBar()) bar->AddButton(this);
}

void TToolButton::SetBounds(int left, int top, int width, int height) {
    TGraphicControl::SetBounds(left, top, width, height);
    // ArrangeButtons calls this method for each button it places, and FArranging stops that from
    // starting another layout. A call from elsewhere makes the bar take the position back at once.
    if (TToolBar* bar = GetToolBar(); bar && !bar->FArranging) bar->ArrangeButtons();
}

void TToolButton::SetStyle(TToolButtonStyle value) {
    if (value == FStyle) return;
    bool wasSeparator = IsSeparator();
    // Stored before the width changes, because a new width can lay the bar out, and ArrangeButtons
    // asks IsSeparator whether to keep it. Going from separator to divider leaves the width alone.
    FStyle = value;
    TToolBar* bar = GetToolBar();
    if (IsSeparator() && !wasSeparator) {
        SetWidth(kSeparatorWidth);
    } else if (!IsSeparator() && wasSeparator) {
        SetWidth(bar ? bar->GetButtonWidth() : 23);
    }
    if (bar) bar->ArrangeButtons();
    Invalidate();
}

void TToolButton::SetImageIndex(int value) {
    if (value == FImageIndex) return;
    FImageIndex = value;
    Invalidate();
}

void TToolButton::SetDown(bool value) {
    if (value == FDown) return;
    FDown = value;
    Invalidate();
}

void TToolButton::SetEnabled(bool value) {
    if (value == FEnabled) return;
    TGraphicControl::SetEnabled(value);
    // With the press dropped, a later MouseUp finds nothing to release.
    if (!value) FPressed = false;
    if (TToolBar* bar = GetToolBar(); bar && !value && bar->FHotButton == this) bar->SetHotButton(nullptr);
    Invalidate();
}

bool TToolButton::IsHot() const {
    TToolBar* bar = GetToolBar();
    return bar && bar->FHotButton == this;
}

void TToolButton::Click() {
    // Returning here leaves Down unchanged and skips the inherited Click as well.
    if (IsSeparator() || !FEnabled) return;
    if (FStyle == tbsCheck) SetDown(!FDown);
    TGraphicControl::Click();
}

void TToolButton::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    if (button == mbLeft && FEnabled && !IsSeparator()) {
        FPressed = true;
        FMouseInside = true;
        if (THintManager* hints = ExistingHintManager()) hints->Cancel();
        Invalidate();
    }
    TGraphicControl::MouseDown(button, shift, x, y);
}

void TToolButton::MouseMove(TShiftState shift, int x, int y) {
    if (FPressed) {
        // Dragging a held press off the button draws it released, and dragging back draws it
        // sunken again. Only a crossing of the edge repaints.
        bool inside = GetClientRect().Contains({x, y});
        if (inside != FMouseInside) {
            FMouseInside = inside;
            Invalidate();
        }
    }
    TGraphicControl::MouseMove(shift, x, y);
}

void TToolButton::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    if (button == mbLeft && FPressed) {
        // Cleared before the inherited handler, so anything that handler runs already sees the
        // button released.
        FPressed = false;
        FMouseInside = false;
        Invalidate();
    }
    TGraphicControl::MouseUp(button, shift, x, y);
}

void TToolButton::Paint() {
    TCanvas* canvas = GetCanvas();
    TRect r = GetClientRect();
    TToolBar* bar = GetToolBar();
    if (FStyle == tbsDivider) {
        // A two-pixel strip around the middle: a width of 8 gives 3 to 5, and the etched edge is
        // drawn on its left side.
        TRect line{r.Width() / 2 - 1, r.Top, r.Width() / 2 + 1, r.Bottom};
        DrawEdge(canvas->GetHandle(), line, EDGE_ETCHED, BF_LEFT);
        return;
    }
    if (FStyle == tbsSeparator) return;

    bool flat = bar && bar->GetFlat();
    // Down keeps the button sunken wherever the mouse is, while a press counts only with the mouse
    // inside.
    bool sunken = FDown || (FPressed && FMouseInside);
    HDC dc = canvas->GetHandle();
    if (sunken) {
        TRect e = r;
        DrawEdge(dc, e, flat ? BDR_SUNKENOUTER : EDGE_SUNKEN, BF_RECT);
    } else if (!flat) {
        TRect e = r;
        DrawEdge(dc, e, EDGE_RAISED, BF_RECT);
    } else if (IsHot() && FEnabled) {
        TRect e = r;
        DrawEdge(dc, e, BDR_RAISEDINNER, BF_RECT);
    }
    int shiftBy = sunken ? 1 : 0;
    TImageList* images = bar ? bar->GetImages() : nullptr;
    // An index outside the list falls through to the caption. A 16 by 16 image on a 23 by 22
    // button lands at (3, 3), or at (4, 4) when sunken.
    if (images && FImageIndex >= 0 && FImageIndex < images->GetCount()) {
        int x = (r.Width() - images->GetWidth()) / 2 + shiftBy;
        int y = (r.Height() - images->GetHeight()) / 2 + shiftBy;
        images->Draw(canvas, x, y, FImageIndex, FEnabled);
    } else if (!GetCaption().empty()) {
        canvas->GetFont()->Assign(GetFont());
        canvas->GetFont()->SetColor(FEnabled ? clBtnText : clGrayText);
        // The clear brush lets the button face show behind the text; the solid style is put back
        // afterwards.
        canvas->GetBrush()->SetStyle(bsClear);
        TRect t = r;
        OffsetRect(t, shiftBy, shiftBy);
        DrawText(dc, GetCaption(), t, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        canvas->GetBrush()->SetStyle(bsSolid);
    }
}

// --- TToolBar -------------------------------------------------------------------

TToolBar::TToolBar(TComponent* owner) : TCustomControl(owner) {
    FControlStyle = TControlStyle{csAcceptsControls, csCaptureMouse, csClickEvents, csDoubleClicks,
                                  csSetCaption, csOpaque};
    FColor = clBtnFace;
    FParentColor = false;
    SetBounds(0, 0, 150, 29);
    SetAlign(alTop);
}

TToolBar::~TToolBar() {
    // From here on a button that leaves finds no entry in the emptied list, so RemoveButton
    // returns before it touches hints or layout.
    Destroying();
    FButtons.clear();
    FHotButton = nullptr;
    if (FImages) FImages->RemoveFreeNotification(this);
}

void TToolBar::SetImages(TImageList* value) {
    if (value == FImages) return;
    if (FImages) {
        // Unhooked first, or changes in the old list would go on repainting this bar.
        FImages->OnChange = nullptr;
        FImages->RemoveFreeNotification(this);
    }
    FImages = value;
    if (FImages) {
        FImages->FreeNotification(this);
        FImages->OnChange = [this](TObject* sender) { ImagesChanged(sender); };
    }
    Invalidate();
}

void TToolBar::ImagesChanged(TObject*) { Invalidate(); }

void TToolBar::Notification(TComponent* component, TOperation operation) {
    TCustomControl::Notification(component, operation);
    if (operation != opRemove) return;
    if (component == FImages) {
        FImages = nullptr;
        Invalidate();
    }
    if (component == FHotButton) FHotButton = nullptr;
}

void TToolBar::SetFlat(bool value) {
    if (value == FFlat) return;
    FFlat = value;
    Invalidate();
}

void TToolBar::SetIndent(int value) {
    if (value == FIndent) return;
    // Negative values become 0 here, whereas the button sizes ignore any value that is not
    // positive and keep the old one.
    FIndent = std::max(0, value);
    ArrangeButtons();
}

void TToolBar::SetBorderWidth(int value) {
    if (value == FBorderWidth) return;
    FBorderWidth = std::max(0, value);
    ArrangeButtons();
    Invalidate();
}

void TToolBar::SetEdgeBorders(TEdgeBorders value) {
    if (value == FEdgeBorders) return;
    FEdgeBorders = value;
    ArrangeButtons();
    Invalidate();
}

void TToolBar::SetButtonWidth(int value) {
    if (value == FButtonWidth || value <= 0) return;
    FButtonWidth = value;
    ArrangeButtons();
}

void TToolBar::SetButtonHeight(int value) {
    if (value == FButtonHeight || value <= 0) return;
    FButtonHeight = value;
    ArrangeButtons();
}

void TToolBar::AddButton(TToolButton* button) {
    // Adding a button twice has no effect, so each one holds a single place in the row.
    if (std::find(FButtons.begin(), FButtons.end(), button) != FButtons.end()) return;
    FButtons.push_back(button);
    button->FreeNotification(this);
    ArrangeButtons();
}

void TToolBar::RemoveButton(TToolButton* button) {
    auto it = std::find(FButtons.begin(), FButtons.end(), button);
    if (it == FButtons.end()) return;
    FButtons.erase(it);
    // Cleared directly and not through SetHotButton, which would call Invalidate on a button that
    // may be in its destructor.
    if (FHotButton == button) FHotButton = nullptr;
    if (THintManager* hints = ExistingHintManager(); hints && hints->GetTarget() == button) hints->Cancel();
    if (!GetComponentState().Contains(csDestroying)) ArrangeButtons();
}

void TToolBar::ArrangeButtons() {
    if (FArranging) return;
    FArranging = true;
    // With Indent 4 and the default top edge, the row starts at (4, 2). A button, a separator 8
    // wide and another button then go to x = 4, 27 and 35.
    int x = FBorderWidth + FIndent + (FEdgeBorders.Contains(ebLeft) ? kEdgeSize : 0);
    int y = FBorderWidth + (FEdgeBorders.Contains(ebTop) ? kEdgeSize : 0);
    for (TToolButton* b : FButtons) {
        // Hidden buttons keep their bounds and take no room, so the next one closes the gap.
        if (!b->GetVisible()) continue;
        int width = b->IsSeparator() ? b->GetWidth() : FButtonWidth;
        b->SetBounds(x, y, width, FButtonHeight);
        x += width;
    }
    FArranging = false;
}

void TToolBar::AlignControls(TControl* control, TRect& rect) {
    // The bar's layout comes after the inherited alignment, so its positions are the ones that
    // last.
    TCustomControl::AlignControls(control, rect);
    ArrangeButtons();
}

void TToolBar::Loaded() {
    TCustomControl::Loaded();
    ArrangeButtons();
}

void TToolBar::CreateWnd() {
    TCustomControl::CreateWnd();
    ArrangeButtons();
}

TToolButton* TToolBar::ButtonAtPos(TPoint pos) const {
    for (TToolButton* b : FButtons)
        if (b->GetVisible() && b->GetBoundsRect().Contains(pos)) return b;
    return nullptr;
}

void TToolBar::SetHotButton(TToolButton* button) {
    if (button == FHotButton) return;
    TToolButton* old = FHotButton;
    FHotButton = button;
    if (old) old->Invalidate();
    if (button) button->Invalidate();
    // The hot button is recorded even without a window, but the timer needs a handle. FHotTimer
    // keeps one timer running while the hot state moves from button to button.
    if (!HandleAllocated()) return;
    if (button && !FHotTimer) {
        SetTimer(FHandle, kHotTimer, kHotTimerMs);
        FHotTimer = true;
    } else if (!button && FHotTimer) {
        KillTimer(FHandle, kHotTimer);
        FHotTimer = false;
    }
}

void TToolBar::WndProc(TMessage& message) {
    if (message.Msg == WM_MOUSEMOVE) {
        TPoint p = message.Pos();
        TToolButton* over = ButtonAtPos(p);
        // A separator gets neither hot state nor hint. A disabled button is not made hot either,
        // but it stays in over and can still show its hint.
        if (over && over->IsSeparator()) over = nullptr;
        SetHotButton(over && over->GetEnabled() ? over : nullptr);
        THintManager* hints = HintManager();
        if (over && !over->GetHint().empty() && ControlShowsHint(over)) {
            TRect area = over->GetBoundsRect();
            TPoint topLeft = ClientToScreen(area.TopLeft());
            // Moves the rectangle from client to screen coordinates: if its corner (50, 2) maps to
            // (350, 102), the whole area shifts by 300 and 100.
            OffsetRect(area, topLeft.X - area.Left, topLeft.Y - area.Top);
            hints->MouseOver(over, ClientToScreen(p), area);
        } else if (hints->GetTarget() && hints->GetTarget()->GetParent() == this) {
            hints->Cancel();
        }
    } else if (message.Msg == WM_LBUTTONDOWN || message.Msg == WM_RBUTTONDOWN) {
        if (THintManager* hints = ExistingHintManager()) hints->Cancel();
    }
    TCustomControl::WndProc(message);
}

void TToolBar::WMTimer(TMessage& message) {
    if (message.TimerID() != kHotTimer) {
        VX_INHERITED(message);
        return;
    }
    // Once the mouse leaves the bar, no further move may arrive to clear the hot button, so the
    // timer checks the cursor itself. A window covering the bar counts as leaving. If the cursor
    // is over a different button, the hot state is only cleared here, and the next mouse move sets
    // the new one.
    TPoint cursor;
    GetCursorPos(cursor);
    TToolButton* still = nullptr;
    if (vx::WindowFromPoint(cursor) == FHandle) still = ButtonAtPos(ScreenToClient(cursor));
    if (still != FHotButton) SetHotButton(nullptr);
}

void TToolBar::WMSize(TMessage& message) {
    VX_INHERITED(message);
    ArrangeButtons();
    Invalidate();
}

void TToolBar::Paint() {
    TCanvas* canvas = GetCanvas();
    TRect r = GetClientRect();
    canvas->GetBrush()->SetColor(FColor);
    canvas->FillRect(r);
    // The edges go on after the fill, which would otherwise cover them; with no sides chosen
    // nothing is drawn.
    std::uint32_t sides = 0;
    if (FEdgeBorders.Contains(ebLeft)) sides |= BF_LEFT;
    if (FEdgeBorders.Contains(ebTop)) sides |= BF_TOP;
    if (FEdgeBorders.Contains(ebRight)) sides |= BF_RIGHT;
    if (FEdgeBorders.Contains(ebBottom)) sides |= BF_BOTTOM;
    if (sides) DrawEdge(canvas->GetHandle(), r, EDGE_ETCHED, sides);
}

// --- published properties (after those of the control layer's classes) ----------

VX_PUBLISHED(TToolButton, TGraphicControl) {
    // These defaults repeat the initial values of the fields, here and for the bar below, so a
    // change to one must be made in both places.
    Property("Down", &TToolButton::GetDown, &TToolButton::SetDown).Default(false);
    Property("ImageIndex", &TToolButton::GetImageIndex, &TToolButton::SetImageIndex).Default(-1);
    Property("Style", &TToolButton::GetStyle, &TToolButton::SetStyle).Default(tbsButton);
}

VX_PUBLISHED(TToolBar, TCustomControl) {
    // What the constructor sets, unlike the control layer's defaults.
    Property("Align", &TControl::GetAlign, &TControl::SetAlign).Default(alTop);
    Property("Color", &TControl::GetColor, &TControl::SetColor)
        .Type(ColorTypeInfo())
        .Default(TColor(clBtnFace))
        .Stored(&TToolBar::IsColorStored);
    Property("ParentColor", &TControl::GetParentColor, &TControl::SetParentColor).Default(false);
    Property("BorderWidth", &TToolBar::GetBorderWidth, &TToolBar::SetBorderWidth).Default(0);
    Property("ButtonHeight", &TToolBar::GetButtonHeight, &TToolBar::SetButtonHeight).Default(22);
    Property("ButtonWidth", &TToolBar::GetButtonWidth, &TToolBar::SetButtonWidth).Default(23);
    Property("EdgeBorders", &TToolBar::GetEdgeBorders, &TToolBar::SetEdgeBorders).Default(TEdgeBorders{ebTop});
    Property("Flat", &TToolBar::GetFlat, &TToolBar::SetFlat).Default(false);
    Property("Images", &TToolBar::GetImages, &TToolBar::SetImages);
    Property("Indent", &TToolBar::GetIndent, &TToolBar::SetIndent).Default(0);
}

}  // namespace vx
