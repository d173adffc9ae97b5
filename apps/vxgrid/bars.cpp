/*
 * Draws the window's thin strips itself and turns clicks and shortcuts on the menu strip into menu
 * commands. Menu titles have no stored positions: painting, hit testing and placing the popup each
 * work out the same title rectangles from the current font, so what is drawn and what is clicked
 * agree. Captions and menus are parallel lists joined by index. The status strip and the label
 * hold plain text, and their setters ask for the repaint.
 */
#include "apps/vxgrid/bars.h"

#include "platform/graphics/graphics.h"

namespace vx::vxgrid {

namespace {
constexpr int TitlePadding = 10;
constexpr int PanelPadding = 8;
}  // namespace

// --- TVxMenuBar ------------------------------------------------------------------------

TVxMenuBar::TVxMenuBar(TComponent* owner) : TCustomControl(owner) {
    SetColor(clBtnFace);
    SetHeight(22);
}

TPopupMenu* TVxMenuBar::AddMenu(const std::string& caption) {
    auto* menu = new TPopupMenu(this);
    // Both lists must grow together: the index a click finds among the captions is used by
    // OpenMenu on the menus.
    FCaptions.push_back(caption);
    FMenus.push_back(menu);
    Invalidate();
    return menu;
}

// Adds up the title widths from x = 2 until index is reached. With texts 24 and 30 wide and 10 of
// padding on each side, the first title spans 2 to 46 and the second 46 to 96. The font is set
// first because the widths depend on it. An index that does not exist gives an empty rectangle.
TRect TVxMenuBar::TitleRect(int index) {
    TCanvas* canvas = GetCanvas();
    canvas->GetFont()->Assign(GetFont());
    int x = 2;
    for (int i = 0; i < static_cast<int>(FCaptions.size()); ++i) {
        const int w = canvas->TextWidth(StripHotkey(FCaptions[static_cast<std::size_t>(i)])) + 2 * TitlePadding;
        if (i == index) return {x, 0, x + w, GetClientHeight()};
        x += w;
    }
    return {};
}

void TVxMenuBar::OpenMenu(int index) {
    if (index < 0 || index >= static_cast<int>(FMenus.size())) return;
    const TRect r = TitleRect(index);
    // Popup takes screen coordinates, so the title's lower left corner is converted first.
    const TPoint p = ClientToScreen({r.Left, r.Bottom});
    FMenus[static_cast<std::size_t>(index)]->SetPopupComponent(this);
    FMenus[static_cast<std::size_t>(index)]->Popup(p.X, p.Y);
}

// The menus are asked in the order they were added and the first that takes the key ends the
// search, so a shortcut given twice runs in the earlier menu.
bool TVxMenuBar::HandleShortCut(int key, TShiftState shift) {
    for (TPopupMenu* menu : FMenus)
        if (menu->IsShortCut(key, shift)) return true;
    return false;
}

void TVxMenuBar::Paint() {
    TCanvas* canvas = GetCanvas();
    const TRect client = GetClientRect();
    canvas->GetBrush()->SetColor(clBtnFace);
    canvas->FillRect(client);
    canvas->GetPen()->SetColor(clBtnShadow);
    canvas->MoveTo(0, client.Bottom - 1);
    canvas->LineTo(client.Right, client.Bottom - 1);
    canvas->GetFont()->Assign(GetFont());
    for (int i = 0; i < static_cast<int>(FCaptions.size()); ++i) {
        const TRect r = TitleRect(i);
        const std::string text = StripHotkey(FCaptions[static_cast<std::size_t>(i)]);
        // The text starts one padding inside the rectangle, which TitleRect made two paddings
        // wider than the text.
        canvas->TextOut(r.Left + TitlePadding, (client.Bottom - canvas->TextHeight(text)) / 2, text);
    }
}

void TVxMenuBar::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    TCustomControl::MouseDown(button, shift, x, y);
    if (button != mbLeft) return;
    for (int i = 0; i < static_cast<int>(FCaptions.size()); ++i)
        if (PtInRect(TitleRect(i), {x, y})) {
            OpenMenu(i);
            return;
        }
}

// --- TVxStatusBar ----------------------------------------------------------------------

TVxStatusBar::TVxStatusBar(TComponent* owner) : TCustomControl(owner) {
    SetColor(clBtnFace);
    SetHeight(22);
}

// Setting panel 2 of an empty bar makes panels 0 to 2, the first two blank. Text that is already
// there returns before Invalidate, so the caller may set panels on every small change without
// causing repaints.
void TVxStatusBar::SetPanel(int index, const std::string& text) {
    if (index < 0) return;
    if (static_cast<std::size_t>(index) >= FPanels.size()) FPanels.resize(static_cast<std::size_t>(index) + 1);
    if (FPanels[static_cast<std::size_t>(index)] == text) return;
    FPanels[static_cast<std::size_t>(index)] = text;
    Invalidate();
}

std::string TVxStatusBar::GetPanel(int index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= FPanels.size()) return {};
    return FPanels[static_cast<std::size_t>(index)];
}

std::string TVxStatusBar::GetAllText() const {
    std::string all;
    for (const std::string& panel : FPanels) {
        if (panel.empty()) continue;
        if (!all.empty()) all += " | ";
        all += panel;
    }
    return all;
}

void TVxStatusBar::Paint() {
    TCanvas* canvas = GetCanvas();
    const TRect client = GetClientRect();
    canvas->GetBrush()->SetColor(clBtnFace);
    canvas->FillRect(client);
    canvas->GetPen()->SetColor(clBtnShadow);
    canvas->MoveTo(0, 0);
    canvas->LineTo(client.Right, 0);
    canvas->GetFont()->Assign(GetFont());
    int x = PanelPadding;
    for (const std::string& panel : FPanels) {
        // A blank panel takes no room, so the ones after it move left. A text 60 wide starts at 8,
        // its divider stands at 76 and the next text starts at 84.
        if (panel.empty()) continue;
        const int y = (client.Bottom - canvas->TextHeight(panel)) / 2;
        canvas->TextOut(x, y, panel);
        x += canvas->TextWidth(panel) + PanelPadding;
        canvas->MoveTo(x, 3);
        canvas->LineTo(x, client.Bottom - 3);
        x += PanelPadding;
    }
}

// --- TVxLabel --------------------------------------------------------------------------

TVxLabel::TVxLabel(TComponent* owner) : TGraphicControl(owner) {}

void TVxLabel::SetLabelText(const std::string& text) {
    if (text == FText) return;
    FText = text;
    Invalidate();
}

void TVxLabel::SetTextColor(TColor color) {
    FTextColor = color;
    Invalidate();
}

void TVxLabel::Paint() {
    TCanvas* canvas = GetCanvas();
    canvas->GetFont()->Assign(GetFont());
    // The colour is set after Assign, which would otherwise overwrite it with the colour of the
    // control's font.
    canvas->GetFont()->SetColor(FTextColor);
    canvas->GetBrush()->SetColor(GetColor());
    const TRect r = GetClientRect();
    canvas->FillRect(r);
    canvas->TextRect(r, 0, (r.Bottom - canvas->TextHeight(FText)) / 2, FText);
}

}  // namespace vx::vxgrid
