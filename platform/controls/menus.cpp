// Menu items, popup menus and the popup menu window.

#include "platform/controls/menus.h"

#include <algorithm>
#include <cctype>
#include <strings.h>

#include "platform/controls/forms.h"
#include "platform/rtl/exceptions.h"

namespace vx {

namespace {

// Builds trees of menu items, converts shortcuts to and from text, and shows a popup menu as a
// topmost window that holds the mouse capture. Popup measures and places the window, records the
// menu in OpenMenu and takes the capture. Input then goes to HandleMouse, HandleKey and
// HandleChar, which move the selection or go through Choose to Chosen, where the menu closes
// before the item's OnClick runs. OpenMenu is shared by all popup menus, so opening one closes the
// other. MeasureSize has to run before ItemRect, because it sets the row height that hit testing
// and painting use.
TPopupMenu* OpenMenu = nullptr;

struct TKeyName {
    int Vk;
    const char* Name;
};
constexpr TKeyName KeyNames[] = {
    {VK_BACK, "BkSp"}, {VK_TAB, "Tab"},    {VK_ESCAPE, "Esc"},  {VK_RETURN, "Enter"}, {VK_SPACE, "Space"},
    {VK_PRIOR, "PgUp"}, {VK_NEXT, "PgDn"}, {VK_END, "End"},     {VK_HOME, "Home"},    {VK_LEFT, "Left"},
    {VK_UP, "Up"},     {VK_RIGHT, "Right"}, {VK_DOWN, "Down"},  {VK_INSERT, "Ins"},   {VK_DELETE, "Del"},
};

// An empty result means the key has no name. ShortCutToText and TextToShortCut both depend on
// that, and sharing this function keeps the two directions in agreement.
std::string KeyName(int vk) {
    for (const TKeyName& k : KeyNames)
        if (k.Vk == vk) return k.Name;
    if (vk >= VK_F1 && vk <= VK_F12) return "F" + std::to_string(vk - VK_F1 + 1);
    if ((vk >= VK_A && vk <= VK_A + 25) || (vk >= VK_0 && vk <= VK_0 + 9)) return std::string(1, char(vk));
    return {};
}

constexpr int ItemMargin = 6;
// Serves as the check mark column, as the right margin and as the gap before the shortcut text, so
// MeasureSize and Paint must change together with it.
constexpr int CheckWidth = 18;
constexpr int SeparatorHeight = 8;

}  // namespace

TShortCut ShortCut(int key, TShiftState shift) {
    // The mask keeps the key out of the modifier bits: Ctrl with VK_DELETE (0x2E) gives 0x402E.
    TShortCut s = TShortCut(key & 0xFF);
    if (shift.Contains(ssShift)) s |= scShift;
    if (shift.Contains(ssCtrl)) s |= scCtrl;
    if (shift.Contains(ssAlt)) s |= scAlt;
    return s;
}

void ShortCutToKey(TShortCut shortCut, int& key, TShiftState& shift) {
    key = shortCut & 0xFF;
    shift = {};
    if (shortCut & scShift) shift += ssShift;
    if (shortCut & scCtrl) shift += ssCtrl;
    if (shortCut & scAlt) shift += ssAlt;
}

// The modifier order is fixed, so equal shortcuts give equal text. Without a named key the result
// is empty even when modifier bits are set.
std::string ShortCutToText(TShortCut shortCut) {
    std::string name = KeyName(shortCut & 0xFF);
    if (name.empty()) return {};
    std::string prefix;
    if (shortCut & scShift) prefix += "Shift+";
    if (shortCut & scCtrl) prefix += "Ctrl+";
    if (shortCut & scAlt) prefix += "Alt+";
    return prefix + name;
}

TShortCut TextToShortCut(const std::string& text) {
    std::string rest = text;
    TShortCut mods = 0;
    auto take = [&](const char* prefix, TShortCut bit) {
        std::size_t n = std::char_traits<char>::length(prefix);
        // The text must be longer than the prefix, so a bare "Ctrl+" is left whole, matches no key
        // name and gives scNone.
        if (rest.size() > n && strncasecmp(rest.c_str(), prefix, n) == 0) {
            rest = rest.substr(n);
            mods |= bit;
            return true;
        }
        return false;
    };
    // Each hit restarts the tests, so prefixes may come in any order: "alt+shift+f2" loses "alt+",
    // then "shift+", and leaves "f2".
    while (take("Shift+", scShift) || take("Ctrl+", scCtrl) || take("Alt+", scAlt)) {
    }
    if (rest.empty()) return scNone;
    // Reverse lookup: KeyName is tried for each nonzero low byte and the first name that matches,
    // ignoring case, wins.
    for (int vk = 1; vk < 256; ++vk) {
        std::string name = KeyName(vk);
        if (!name.empty() && strcasecmp(name.c_str(), rest.c_str()) == 0) return TShortCut(mods | vk);
    }
    return scNone;
}

// "Save && E&xit" becomes "Save & Exit". A lone '&' at the end is dropped.
std::string StripHotkey(const std::string& caption) {
    std::string out;
    for (std::size_t i = 0; i < caption.size(); ++i) {
        if (caption[i] == '&') {
            if (i + 1 < caption.size() && caption[i + 1] == '&') {
                out += '&';
                // Skips the second '&' of the pair, which would otherwise be taken for a marker
                // itself.
                ++i;
            }
            continue;
        }
        out += caption[i];
    }
    return out;
}

char32_t GetHotkey(const std::string& caption) {
    // Stopping one short guarantees a character after the '&'. Writing i + 1 on the left also
    // keeps an empty caption from wrapping size() - 1.
    for (std::size_t i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] != '&') continue;
        if (caption[i + 1] == '&') {
            ++i;
            continue;
        }
        // The cast matters because toupper is undefined for negative char values.
        return char32_t(std::toupper(static_cast<unsigned char>(caption[i + 1])));
    }
    return 0;
}

// --- TMenuItem ----------------------------------------------------------------------

TMenuItem::TMenuItem(TComponent* owner) : TComponent(owner) {}

TMenuItem::~TMenuItem() {
    // Leaves the parent's list first, so that the parent keeps no pointer to a freed item.
    if (FParentItem) FParentItem->Remove(this);
    while (!FItems.empty()) {
        TMenuItem* child = FItems.back();
        FItems.pop_back();
        // With its parent link cleared, the child's destructor does not call Remove on the list
        // being emptied here.
        child->FParentItem = nullptr;
        delete child;
    }
}

void TMenuItem::Add(TMenuItem* item) { Insert(GetCount(), item); }

void TMenuItem::Insert(int index, TMenuItem* item) {
    // An item has one parent at most, otherwise two lists would both delete it.
    if (!item || item->FParentItem) throw EInvalidOperation("Menu item is already in a menu");
    // Out-of-range positions are moved to the nearest end: -3 inserts at the front, a large index
    // appends.
    index = std::clamp(index, 0, GetCount());
    FItems.insert(FItems.begin() + index, item);
    item->FParentItem = this;
}

// After this the caller is responsible for the item, as this parent's destructor no longer reaches
// it.
void TMenuItem::Delete(int index) {
    if (index < 0 || index >= GetCount()) throw EListError("Menu index out of bounds");
    FItems[std::size_t(index)]->FParentItem = nullptr;
    FItems.erase(FItems.begin() + index);
}

// An item that is not in this list is ignored, whereas Delete throws on a bad index.
void TMenuItem::Remove(TMenuItem* item) {
    int i = IndexOf(item);
    if (i >= 0) Delete(i);
}

// Each deleted child removes itself from FItems through its parent link, which is what ends the
// loop.
void TMenuItem::Clear() {
    while (!FItems.empty()) delete FItems.back();
}

int TMenuItem::IndexOf(const TMenuItem* item) const {
    auto it = std::find(FItems.begin(), FItems.end(), item);
    return it == FItems.end() ? -1 : int(it - FItems.begin());
}

TMenuItem* TMenuItem::FindShortCut(TShortCut shortCut) {
    // Items without a shortcut hold scNone, so searching for it would match the first of them.
    if (shortCut == scNone) return nullptr;
    // The search is depth first with the item before its sub-items, so the first of several equal
    // shortcuts wins. Disabled and hidden items are found too; TMenu::IsShortCut filters them.
    if (FShortCut == shortCut) return this;
    for (TMenuItem* i : FItems)
        if (TMenuItem* found = i->FindShortCut(shortCut)) return found;
    return nullptr;
}

void TMenuItem::Click() {
    if (FEnabled && OnClick) OnClick(this);
}

void TMenuItem::GetChildren(const std::function<void(TComponent*)>& proc, TComponent* root) const {
    for (TMenuItem* item : FItems)
        if (item->GetOwner() == root) proc(item);
}

TComponent* TMenuItem::GetParentComponent() const {
    if (!FParentItem) return nullptr;
    // A menu's own root item stands for the menu.
    if (auto* menu = dynamic_cast<TMenu*>(FParentItem->GetOwner()); menu && menu->GetItems() == FParentItem)
        return menu;
    return FParentItem;
}

void TMenuItem::SetParentComponent(TComponent* parent) {
    TMenuItem* target = nullptr;
    // A menu stands for its root item here, mirroring GetParentComponent.
    if (auto* menu = dynamic_cast<TMenu*>(parent)) target = menu->GetItems();
    else target = dynamic_cast<TMenuItem*>(parent);
    if (!target || target == FParentItem) return;
    // Walks up from the new parent to detect a cycle. This comes before the detaching, so a throw
    // leaves the tree unchanged.
    for (TMenuItem* i = target; i; i = i->FParentItem)
        if (i == this) throw EInvalidOperation("A menu item cannot be its own sub-item");
    // Insert refuses an item that still has a parent.
    if (FParentItem) FParentItem->Remove(this);
    target->Add(this);
}

// --- TMenu and TPopupMenu ---------------------------------------------------------------

TMenu::TMenu(TComponent* owner) : TComponent(owner), FItems(new TMenuItem(this)) {}

// FItems is not deleted here: the root item was created with this menu as its owner.
TMenu::~TMenu() = default;

void TMenu::GetChildren(const std::function<void(TComponent*)>& proc, TComponent* root) const {
    FItems->GetChildren(proc, root);
}

bool TMenu::IsShortCut(int key, TShiftState shift) {
    TMenuItem* item = FItems->FindShortCut(ShortCut(key, shift));
    // A disabled or hidden match leaves the key unhandled. Otherwise the key counts as used, even
    // if the item has no OnClick.
    if (!item || !item->GetEnabled() || !item->GetVisible()) return false;
    item->Click();
    return true;
}

TPopupMenu::TPopupMenu(TComponent* owner) : TMenu(owner) {}

TPopupMenu::~TPopupMenu() {
    // Cleared before the window goes, so that losing the capture during its destruction does not
    // call CloseUp, and a later Popup does not reach a freed menu.
    if (OpenMenu == this) OpenMenu = nullptr;
    delete FWindow;
}

TPopupMenu* TPopupMenu::ActiveMenu() { return OpenMenu; }

void TPopupMenu::SetPopupComponent(TComponent* value) {
    if (FPopupComponent == value) return;
    if (FPopupComponent) FPopupComponent->RemoveFreeNotification(this);
    FPopupComponent = value;
    // Asks to be told when the component is freed, so that Notification can clear the pointer.
    if (value) value->FreeNotification(this);
}

void TPopupMenu::Notification(TComponent* component, TOperation operation) {
    TMenu::Notification(component, operation);
    if (operation == opRemove && component == FPopupComponent) FPopupComponent = nullptr;
}

void TPopupMenu::Popup(int x, int y) {
    if (OpenMenu) OpenMenu->CloseUp();
    // Runs before measuring, so items that the handler adds, hides or renames count in the size.
    if (OnPopup) OnPopup(this);
    // The window is made at the first popup and reused until the menu is destroyed.
    if (!FWindow) FWindow = new TPopupMenuWindow(this, GetItems());
    TSize size = FWindow->MeasureSize();
    if (size.cx == 0 || size.cy == 0) return;
    TRect work;
    SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
    // Flips to the other side of the point instead of sliding: at x 1900 with width 120 and a
    // right edge of 1920, x becomes 1780. The 64-bit sum cannot overflow for large coordinates.
    if (std::int64_t(x) + size.cx > work.Right) x = std::max(work.Left, x - size.cx);
    if (std::int64_t(y) + size.cy > work.Bottom) y = std::max(work.Top, y - size.cy);
    FWindow->SetSelected(-1);
    FWindow->SetBounds(x, y, size.cx, size.cy);
    HWND h = FWindow->GetHandle();
    // SWP_NOACTIVATE leaves the active form active while the menu is open.
    SetWindowPos(h, HWND_TOPMOST, x, y, size.cx, size.cy, SWP_NOACTIVATE | SWP_SHOWWINDOW);
    FWindow->SetVisible(true);
    OpenMenu = this;
    // With the capture, presses outside the window arrive here too, which is how they dismiss the
    // menu.
    SetCapture(h);
}

void TPopupMenu::CloseUp() {
    // Cleared before the capture is released: WndProc then sees that this menu is no longer active
    // and does not enter CloseUp again.
    if (OpenMenu == this) OpenMenu = nullptr;
    if (!FWindow || !FWindow->HandleAllocated()) return;
    HWND h = FWindow->GetHandle();
    if (GetCapture() == h) ReleaseCapture();
    FWindow->SetVisible(false);
}

void TPopupMenu::Chosen(TMenuItem* item) {
    // Closing first frees the mouse, so the OnClick handler may open another menu or a modal form.
    CloseUp();
    if (item) item->Click();
}

// --- TPopupMenuWindow ------------------------------------------------------------------------

TPopupMenuWindow::TPopupMenuWindow(TPopupMenu* menu, TMenuItem* items)
    : TCustomControl(nullptr), FMenu(menu), FItems(items) {
    FVisible = false;
    FParentFont = false;
    FParentColor = false;
    FColor = clMenu;
    FControlStyle = TControlStyle{csOpaque};
}

TPopupMenuWindow::~TPopupMenuWindow() {
    if (HandleAllocated() && GetCapture() == FHandle) ReleaseCapture();
}

void TPopupMenuWindow::CreateParams(TCreateParams& params) {
    TCustomControl::CreateParams(params);
    params.Style = WS_POPUP | WS_BORDER;
    params.ExStyle = WS_EX_TOPMOST | WS_EX_TOOLWINDOW;
    params.WindowClass.style = CS_SAVEBITS;
    params.WndParent = nullptr;
}

TSize TPopupMenuWindow::MeasureSize() {
    // The screen's device context is used because the window may not have a handle yet.
    HDC dc = GetDC(nullptr);
    SelectObject(dc, GetFont()->GetHandle());
    TEXTMETRIC tm;
    GetTextMetrics(dc, tm);
    FItemHeight = tm.tmHeight + ItemMargin;
    int textWidth = 0;
    int shortcutWidth = 0;
    int height = 0;
    for (int i = 0; i < FItems->GetCount(); ++i) {
        TMenuItem* item = FItems->GetItem(i);
        if (!item->GetVisible()) continue;
        if (item->IsLine()) {
            height += SeparatorHeight;
            continue;
        }
        height += FItemHeight;
        TSize s;
        GetTextExtentPoint(dc, StripHotkey(item->GetCaption()), s);
        textWidth = std::max(textWidth, s.cx);
        std::string sc = ShortCutToText(item->GetShortCut());
        if (!sc.empty()) {
            GetTextExtentPoint(dc, sc, s);
            shortcutWidth = std::max(shortcutWidth, s.cx);
        }
    }
    ReleaseDC(nullptr, dc);
    if (height == 0) return {0, 0};
    // Text 80 wide with a shortcut 40 wide gives 18 + 80 + 40 + 36 = 174; without a shortcut it is
    // 18 + 80 + 18 = 116.
    int width = CheckWidth + textWidth + (shortcutWidth ? shortcutWidth + 2 * CheckWidth : CheckWidth);
    return {width + 2, height + 2};  // the border
}

// Adds up the visible entries above index, with the same heights as MeasureSize. For heights 22, 8
// and 22 the third entry spans 30 to 52. A hidden or invalid index gives an empty rectangle.
TRect TPopupMenuWindow::ItemRect(int index) const {
    int y = 0;
    int width = GetClientWidth();
    for (int i = 0; i < FItems->GetCount(); ++i) {
        TMenuItem* item = FItems->GetItem(i);
        if (!item->GetVisible()) continue;
        int h = item->IsLine() ? SeparatorHeight : FItemHeight;
        if (i == index) return Rect(0, y, width, y + h);
        y += h;
    }
    return {};
}

// Separators are reported as well; SetSelected and Choose turn them away.
int TPopupMenuWindow::ItemAt(TPoint client) const {
    if (!GetClientRect().Contains(client)) return -1;
    for (int i = 0; i < FItems->GetCount(); ++i)
        if (FItems->GetItem(i)->GetVisible() && ItemRect(i).Contains(client)) return i;
    return -1;
}

void TPopupMenuWindow::SetSelected(int index) {
    if (index >= 0 && (index >= FItems->GetCount() || FItems->GetItem(index)->IsLine())) index = -1;
    if (index == FSelected) return;
    // Only the old and the new row are repainted; -1 yields an empty rectangle.
    if (HandleAllocated()) {
        TRect r = ItemRect(FSelected);
        InvalidateRect(FHandle, &r, false);
        r = ItemRect(index);
        InvalidateRect(FHandle, &r, false);
    }
    FSelected = index;
}

int TPopupMenuWindow::Step(int from, int direction) const {
    int n = FItems->GetCount();
    if (n == 0) return -1;
    int i = from;
    for (int k = 0; k < n; ++k) {
        // Adding n keeps the remainder from going negative: from 0 upwards with 4 items, (0 - 1 +
        // 4) % 4 is 3. A negative start enters at the first or last item, which Home and End use.
        i = i < 0 ? (direction > 0 ? 0 : n - 1) : (i + direction + n) % n;
        TMenuItem* item = FItems->GetItem(i);
        if (item->GetVisible() && !item->IsLine()) return i;
    }
    return -1;
}

void TPopupMenuWindow::Choose(int index) {
    if (index < 0 || index >= FItems->GetCount()) return;
    TMenuItem* item = FItems->GetItem(index);
    // A disabled entry can be highlighted but not chosen, and trying leaves the menu open.
    if (!item->GetEnabled() || item->IsLine() || !item->GetVisible()) return;
    FMenu->Chosen(item);
}

bool TPopupMenuWindow::HandleKey(int key, TShiftState) {
    switch (key) {
        case VK_DOWN: SetSelected(Step(FSelected, +1)); break;
        case VK_UP: SetSelected(Step(FSelected, -1)); break;
        case VK_HOME: SetSelected(Step(-1, +1)); break;
        case VK_END: SetSelected(Step(-1, -1)); break;
        case VK_RETURN: case VK_SPACE: Choose(FSelected); break;
        case VK_ESCAPE: case VK_LEFT: FMenu->CloseUp(); break;
        case VK_MENU: case VK_F10: FMenu->CloseUp(); break;
        default: break;
    }
    // Unknown keys are reported as used too, so none pass to the form while the menu is open.
    return true;
}

bool TPopupMenuWindow::HandleChar(char32_t ch) {
    if (ch < 32) return true;
    char32_t upper = ch < 128 ? char32_t(std::toupper(int(ch))) : ch;
    for (int i = 0; i < FItems->GetCount(); ++i) {
        TMenuItem* item = FItems->GetItem(i);
        // GetHotkey returns 0 for a caption without a marker, which cannot equal a character of 32
        // or above.
        if (item->GetVisible() && item->GetEnabled() && GetHotkey(item->GetCaption()) == upper) {
            Choose(i);
            return true;
        }
    }
    return true;
}

bool TPopupMenuWindow::HandleMouse(UINT msg, TPoint screen) {
    TPoint client = ScreenToClient(screen);
    int at = ItemAt(client);
    switch (msg) {
        case WM_MOUSEMOVE:
            SetSelected(at);
            return true;
        case WM_LBUTTONDOWN: case WM_RBUTTONDOWN: case WM_LBUTTONDBLCLK: case WM_RBUTTONDBLCLK:
            // A press inside the window that hits no entry keeps the menu open.
            if (at < 0 && !GetClientRect().Contains(client)) FMenu->CloseUp();
            else FPressedInside = true;
            return true;
        case WM_LBUTTONUP: case WM_RBUTTONUP:
            // No earlier press is required, so press, drag and release over an entry chooses it.
            if (at >= 0) Choose(at);
            FPressedInside = false;
            return true;
        default:
            return false;
    }
}

void TPopupMenuWindow::WndProc(TMessage& message) {
    // The wheel message is left to the base class; its position is in screen coordinates, unlike
    // that of the other mouse messages.
    if (message.Msg >= WM_MOUSEFIRST && message.Msg <= WM_MOUSELAST && message.Msg != WM_MOUSEWHEEL) {
        HandleMouse(message.Msg, ClientToScreen(message.Pos()));
        return;
    }
    if (message.Msg == WM_CAPTURECHANGED && TPopupMenu::ActiveMenu() == FMenu &&
        HwndFromParam(std::uintptr_t(message.LParam)) != FHandle) {
        // Another window took the mouse: the menu closes.
        FMenu->CloseUp();
        return;
    }
    TCustomControl::WndProc(message);
}

void TPopupMenuWindow::Paint() {
    TCanvas* canvas = GetCanvas();
    canvas->SetFont(GetFont());
    HDC dc = canvas->GetHandle();
    TRect client = GetClientRect();
    FillRect(dc, client, CreateSolidBrush(clMenu));
    SelectObject(dc, GetFont()->GetHandle());
    SetBkMode(dc, TRANSPARENT);
    for (int i = 0; i < FItems->GetCount(); ++i) {
        TMenuItem* item = FItems->GetItem(i);
        if (!item->GetVisible()) continue;
        TRect r = ItemRect(i);
        if (item->IsLine()) {
            TRect line = Rect(r.Left + 2, r.Top + SeparatorHeight / 2 - 1, r.Right - 2, r.Top + SeparatorHeight / 2 + 1);
            DrawEdge(dc, line, EDGE_ETCHED, BF_TOP);
            continue;
        }
        bool selected = i == FSelected;
        if (selected) FillRect(dc, r, CreateSolidBrush(clHighlight));
        // Disabled takes precedence over selected, so a highlighted disabled entry keeps its gray
        // text.
        TColor text = !item->GetEnabled() ? clGrayText : selected ? clHighlightText : clMenuText;
        SetTextColor(dc, text);
        if (item->GetChecked()) {
            TRect check = Rect(r.Left, r.Top, r.Left + CheckWidth, r.Bottom);
            DrawText(dc, "x", check, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        }
        TRect tr = Rect(r.Left + CheckWidth, r.Top, r.Right - CheckWidth, r.Bottom);
        // Without DT_NOPREFIX, DrawText underlines the hot key and hides its '&'; the shortcut
        // text below is drawn literally.
        DrawText(dc, item->GetCaption(), tr, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
        std::string sc = ShortCutToText(item->GetShortCut());
        if (!sc.empty()) DrawText(dc, sc, tr, DT_RIGHT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    }
}

// --- published properties ---------------------------------------------------------------

VX_PUBLISHED(TMenuItem, TComponent) {
    using M = TMenuItem;
    Property("Caption", &M::GetCaption, &M::SetCaption);
    // These defaults equal the initial values of the fields in TMenuItem, and the two must be kept
    // in step.
    Property("Checked", &M::GetChecked, &M::SetChecked).Default(false);
    Property("Enabled", &M::GetEnabled, &M::SetEnabled).Default(true);
    Property("ShortCut", &M::GetShortCut, &M::SetShortCut).Default(TShortCut(scNone));
    Property("Visible", &M::GetVisible, &M::SetVisible).Default(true);
    Event("OnClick", &M::OnClick);
}

VX_PUBLISHED(TMenu, TComponent) {}

VX_PUBLISHED(TPopupMenu, TMenu) {
    Property("AutoPopup", &TPopupMenu::GetAutoPopup, &TPopupMenu::SetAutoPopup).Default(true);
    Event("OnPopup", &TPopupMenu::OnPopup);
}

}  // namespace vx
