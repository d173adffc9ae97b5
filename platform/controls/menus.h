#pragma once

// Menu items and popup menus.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/classes/component.h"
#include "platform/controls/control.h"
#include "platform/rtl/events.h"

namespace vx {

// A key with modifiers: the virtual key in the low byte, scShift, scCtrl, scAlt.
using TShortCut = std::uint16_t;
enum : TShortCut { scNone = 0, scShift = 0x2000, scCtrl = 0x4000, scAlt = 0x8000 };
TShortCut ShortCut(int key, TShiftState shift);
void ShortCutToKey(TShortCut shortCut, int& key, TShiftState& shift);
// "Ctrl+Del", "Ins", "Shift+F2", ...; and back ("" gives scNone).
std::string ShortCutToText(TShortCut shortCut);
TShortCut TextToShortCut(const std::string& text);

// The caption without its '&' markers ("&&" stays one '&').
std::string StripHotkey(const std::string& caption);
// The letter after a single '&', upper-cased; 0 without one.
char32_t GetHotkey(const std::string& caption);

class TMenu;

// A menu entry: a caption ("-" is a separator line, '&' marks the hot key),
// a shortcut, enabled, visible and checked states, sub-items and OnClick.
class TMenuItem : public TComponent {
public:
    explicit TMenuItem(TComponent* owner);
    ~TMenuItem() override;

    const std::string& GetCaption() const { return FCaption; }
    void SetCaption(const std::string& value) { FCaption = value; }
    TShortCut GetShortCut() const { return FShortCut; }
    void SetShortCut(TShortCut value) { FShortCut = value; }
    bool GetEnabled() const { return FEnabled; }
    void SetEnabled(bool value) { FEnabled = value; }
    bool GetVisible() const { return FVisible; }
    void SetVisible(bool value) { FVisible = value; }
    bool GetChecked() const { return FChecked; }
    void SetChecked(bool value) { FChecked = value; }
    bool IsLine() const { return FCaption == "-"; }

    // Sub-items (owned).
    int GetCount() const { return int(FItems.size()); }
    TMenuItem* GetItem(int index) const { return FItems.at(std::size_t(index)); }
    void Add(TMenuItem* item);
    void Insert(int index, TMenuItem* item);
    // Removes item index from the list (the item is not freed).
    void Delete(int index);
    void Remove(TMenuItem* item);
    void Clear();
    int IndexOf(const TMenuItem* item) const;
    TMenuItem* GetParentItem() const { return FParentItem; }
    // The item (this or below) whose shortcut is shortCut; nullptr when none.
    TMenuItem* FindShortCut(TShortCut shortCut);

    // Raises OnClick.
    virtual void Click();

    // Form streams write the sub-items that belong to root as the item's
    // children; a read item joins the item or menu it was read under.
    void GetChildren(const std::function<void(TComponent*)>& proc, TComponent* root) const override;
    bool HasParent() const override { return true; }
    // The item above, or the menu for a top-level item.
    TComponent* GetParentComponent() const override;
    void SetParentComponent(TComponent* parent) override;

    TNotifyEvent OnClick;

private:
    std::string FCaption;
    TShortCut FShortCut = scNone;
    bool FEnabled = true;
    bool FVisible = true;
    bool FChecked = false;
    std::vector<TMenuItem*> FItems;
    TMenuItem* FParentItem = nullptr;
};

class TMenu : public TComponent {
public:
    explicit TMenu(TComponent* owner);
    ~TMenu() override;
    // The root item whose sub-items are the menu's entries.
    TMenuItem* GetItems() const { return FItems; }
    // Runs the OnClick of the enabled item with that shortcut; true when one ran.
    bool IsShortCut(int key, TShiftState shift);
    // Form streams write the entries that belong to root as the menu's children.
    void GetChildren(const std::function<void(TComponent*)>& proc, TComponent* root) const override;

private:
    TMenuItem* FItems;
};

class TPopupMenuWindow;

// A menu that pops up at a screen point: a window on top of everything
// that takes the mouse and the keyboard until an item is chosen (OnClick
// runs) or the menu is dismissed (Esc, a press outside it). Popup returns
// at once; the choice arrives through the message loop.
class TPopupMenu : public TMenu {
public:
    explicit TPopupMenu(TComponent* owner);
    ~TPopupMenu() override;

    bool GetAutoPopup() const { return FAutoPopup; }
    void SetAutoPopup(bool value) { FAutoPopup = value; }
    // The component the menu was last popped up for.
    TComponent* GetPopupComponent() const { return FPopupComponent; }
    void SetPopupComponent(TComponent* value);

    // Shows the menu with its top-left corner at the screen point (moved
    // inside the work area).
    virtual void Popup(int x, int y);
    // The open menu window, or nullptr while the menu is closed.
    TPopupMenuWindow* GetPopupWindow() const { return FWindow; }
    bool IsOpen() const { return ActiveMenu() == this; }
    // Closes the menu without a choice.
    void CloseUp();

    TNotifyEvent OnPopup;

    void Notification(TComponent* component, TOperation operation) override;

    // The menu that is open now, if any (key and mouse input goes to it first).
    static TPopupMenu* ActiveMenu();

private:
    friend class TPopupMenuWindow;
    void Chosen(TMenuItem* item);

    bool FAutoPopup = true;
    TComponent* FPopupComponent = nullptr;
    TPopupMenuWindow* FWindow = nullptr;
};

// The window of an open popup menu: draws the entries, follows the mouse,
// moves the selection with Up and Down, chooses with Enter, a hot key, a
// click or a release over an entry, and closes on Esc or a press outside.
class TPopupMenuWindow : public TCustomControl {
public:
    TPopupMenuWindow(TPopupMenu* menu, TMenuItem* items);
    ~TPopupMenuWindow() override;

    // The highlighted entry (index into the items), -1 when none.
    int GetSelected() const { return FSelected; }
    void SetSelected(int index);
    // The entry rectangle in client coordinates.
    TRect ItemRect(int index) const;
    int ItemAt(TPoint client) const;
    TMenuItem* GetItems() const { return FItems; }
    // Handles a key for the menu; true when it used it.
    bool HandleKey(int key, TShiftState shift);
    bool HandleChar(char32_t ch);
    // Handles a mouse message in screen coordinates; true when it used it.
    bool HandleMouse(UINT msg, TPoint screen);
    // The size the entries need.
    TSize MeasureSize();
    // Mouse messages (the menu holds the capture) go to HandleMouse.
    void WndProc(TMessage& message) override;

protected:
    void CreateParams(TCreateParams& params) override;
    void Paint() override;

private:
    void Choose(int index);
    int Step(int from, int direction) const;

    TPopupMenu* FMenu;
    TMenuItem* FItems;
    int FSelected = -1;
    int FItemHeight = 0;
    bool FPressedInside = false;
};

}  // namespace vx
