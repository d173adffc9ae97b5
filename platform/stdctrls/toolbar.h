#pragma once

// The tool bar: a row of tool buttons showing images of an image list,
// separated by gaps, with hints. A tool button is a control whose Parent
// is the tool bar; the bar lays its buttons out left to right in the order
// they were added (Indent pixels from the left edge, BorderWidth from the
// top), every button ButtonWidth × ButtonHeight, separators as wide as
// their Width.

#include <cstdint>

#include "platform/classes/typinfo.h"
#include "platform/controls/control.h"
#include "platform/graphics/imagelist.h"
#include "platform/rtl/sets.h"

namespace vx {

class TToolBar;

enum TToolButtonStyle : std::uint8_t { tbsButton, tbsCheck, tbsDropDown, tbsSeparator, tbsDivider };
VX_ENUM(TToolButtonStyle, tbsButton, tbsCheck, tbsDropDown, tbsSeparator, tbsDivider)

class TToolButton : public TGraphicControl {
public:
    explicit TToolButton(TComponent* owner);
    ~TToolButton() override;

    TToolButtonStyle GetStyle() const { return FStyle; }
    void SetStyle(TToolButtonStyle value);
    bool IsSeparator() const { return FStyle == tbsSeparator || FStyle == tbsDivider; }
    // -1: no image.
    int GetImageIndex() const { return FImageIndex; }
    void SetImageIndex(int value);
    // Pressed in (check buttons keep it between clicks).
    bool GetDown() const { return FDown; }
    void SetDown(bool value);
    // The mouse is over the button (flat bars draw its frame then).
    bool IsHot() const;
    // The left button went down on it and is still held.
    bool IsPressed() const { return FPressed; }
    // The tool bar it sits on (nullptr when its parent is something else).
    TToolBar* GetToolBar() const;
    // The button's position among the bar's buttons; -1 when not on a bar.
    int GetIndex() const;

    void SetParent(TWinControl* value) override;
    // On a bar the position is the bar's to choose (a separator keeps its
    // width); moving or sizing a button lays the bar out again.
    void SetBounds(int left, int top, int width, int height) override;
    void SetEnabled(bool value) override;
    // Raises OnClick (a check button toggles Down first).
    void Click() override;

protected:
    void Paint() override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;

    TToolButtonStyle FStyle = tbsButton;
    int FImageIndex = -1;
    bool FDown = false;
    bool FPressed = false;   // held down by the mouse
    bool FMouseInside = false;
};

enum TEdgeBorder : std::uint8_t { ebLeft, ebTop, ebRight, ebBottom };
VX_ENUM(TEdgeBorder, ebLeft, ebTop, ebRight, ebBottom)
using TEdgeBorders = TSet<TEdgeBorder>;

class TToolBar : public TCustomControl {
public:
    explicit TToolBar(TComponent* owner);
    ~TToolBar() override;

    // Not owned; cleared when the image list goes.
    TImageList* GetImages() const { return FImages; }
    void SetImages(TImageList* value);
    bool GetFlat() const { return FFlat; }
    void SetFlat(bool value);
    int GetIndent() const { return FIndent; }
    void SetIndent(int value);
    int GetBorderWidth() const { return FBorderWidth; }
    void SetBorderWidth(int value);
    TEdgeBorders GetEdgeBorders() const { return FEdgeBorders; }
    void SetEdgeBorders(TEdgeBorders value);
    int GetButtonWidth() const { return FButtonWidth; }
    void SetButtonWidth(int value);
    int GetButtonHeight() const { return FButtonHeight; }
    void SetButtonHeight(int value);

    // The buttons in bar order.
    int GetButtonCount() const { return int(FButtons.size()); }
    TToolButton* GetButton(int index) const { return FButtons.at(std::size_t(index)); }
    // The button under the mouse (nullptr when none).
    TToolButton* GetHotButton() const { return FHotButton; }
    // The button at a client point (separators included); nullptr when none.
    TToolButton* ButtonAtPos(TPoint pos) const;
    // Places the buttons again.
    void ArrangeButtons();

    void Notification(TComponent* component, TOperation operation) override;
    void WndProc(TMessage& message) override;
    void Loaded() override;

protected:
    friend class TToolButton;
    void AddButton(TToolButton* button);
    void RemoveButton(TToolButton* button);
    void SetHotButton(TToolButton* button);
    void Paint() override;
    void AlignControls(TControl* control, TRect& rect) override;
    void CreateWnd() override;

    void WMTimer(TMessage& message);
    void WMSize(TMessage& message);
    VX_MESSAGE_MAP(TCustomControl)
        VX_MESSAGE(WM_TIMER, WMTimer)
        VX_MESSAGE(WM_SIZE, WMSize)
    VX_END_MESSAGE_MAP

    TImageList* FImages = nullptr;
    bool FFlat = false;
    int FIndent = 0;
    int FBorderWidth = 0;
    TEdgeBorders FEdgeBorders{ebTop};
    int FButtonWidth = 23;
    int FButtonHeight = 22;
    std::vector<TToolButton*> FButtons;
    TToolButton* FHotButton = nullptr;
    bool FHotTimer = false;
    bool FArranging = false;

private:
    void ImagesChanged(TObject* sender);
};

}  // namespace vx
