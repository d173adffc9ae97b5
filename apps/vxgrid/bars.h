#pragma once

// The main window's thin bars: the menu bar across the top (each title
// opens its popup menu below it) and the status bar along the bottom
// (panels of text, left to right).

#include <string>
#include <vector>

#include "platform/controls/controls.h"
#include "platform/controls/menus.h"

namespace vx::vxgrid {

class TVxMenuBar : public TCustomControl {
public:
    explicit TVxMenuBar(TComponent* owner);

    // Adds a title; the bar owns the menu it returns.
    TPopupMenu* AddMenu(const std::string& caption);
    const std::vector<TPopupMenu*>& Menus() const { return FMenus; }
    // Opens the menu of the title at index, as a click on it does.
    void OpenMenu(int index);
    // The enabled item of any menu with that shortcut runs; true when one ran.
    bool HandleShortCut(int key, TShiftState shift);
    // The title's rectangle in client coordinates.
    TRect TitleRect(int index);

protected:
    void Paint() override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;

private:
    std::vector<std::string> FCaptions;
    std::vector<TPopupMenu*> FMenus;
};

class TVxStatusBar : public TCustomControl {
public:
    explicit TVxStatusBar(TComponent* owner);

    // Panel texts; a panel that does not exist yet is made.
    void SetPanel(int index, const std::string& text);
    std::string GetPanel(int index) const;
    // Every panel's text, joined by " | " (for scripts and tests).
    std::string GetAllText() const;

protected:
    void Paint() override;

private:
    std::vector<std::string> FPanels;
};

// A line of static text (the filter box's label and its error).
class TVxLabel : public TGraphicControl {
public:
    explicit TVxLabel(TComponent* owner);
    void SetLabelText(const std::string& text);
    const std::string& GetLabelText() const { return FText; }
    void SetTextColor(TColor color);

protected:
    void Paint() override;

private:
    std::string FText;
    TColor FTextColor = clWindowText;
};

}  // namespace vx::vxgrid
