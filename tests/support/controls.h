/*
 * Gives control tests a probe control that writes the input, focus and font notices it gets into a
 * shared log, and a fixture that makes forms and probes. A test makes a form, puts probes on it,
 * shows it, drives it and then compares Log with the expected entries. The order of the entries
 * matters as much as their text.
 */
#pragma once

// The application on the headless desktop with a small custom control that
// logs what reaches it, for the control layer's tests.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/controls/controls.h"
#include "tests/support/application.h"

namespace vx::test {

class TProbe : public TCustomControl {
public:
    explicit TProbe(TComponent* owner, TColor paint = clWhite) : TCustomControl(owner), Paints(paint) {
        SetTabStop(true);
        // Paint fills the whole client area, so nothing behind the control needs drawing first.
        FControlStyle += csOpaque;
    }
    // Not owned; while it is null the probe works as usual but notes nothing.
    std::vector<std::string>* Log = nullptr;
    TColor Paints;

    using TWinControl::KeyDown;

protected:
    // Entries have the form name:what, so a click on a probe named A reads "A:click".
    void Note(const std::string& what) {
        if (Log) Log->push_back(GetName() + ":" + what);
    }
    void Paint() override {
        HDC dc = GetCanvas()->GetHandle();
        FillRect(dc, GetClientRect(), CreateSolidBrush(Paints));
    }
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override {
        // Noted before the inherited call, so that whatever that call sets off comes later in the
        // log.
        Note("down " + std::to_string(int(button)) + " " + std::to_string(shift.Bits()) + " " + std::to_string(x) +
             "," + std::to_string(y));
        TCustomControl::MouseDown(button, shift, x, y);
    }
    void MouseMove(TShiftState shift, int x, int y) override {
        // Plain hovering is left out; moves count just while the probe holds the mouse capture.
        if (GetMouseCapture()) Note("move " + std::to_string(x) + "," + std::to_string(y));
        TCustomControl::MouseMove(shift, x, y);
    }
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override {
        Note("up " + std::to_string(int(button)) + " " + std::to_string(x) + "," + std::to_string(y));
        TCustomControl::MouseUp(button, shift, x, y);
    }
    void Click() override {
        Note("click");
        TCustomControl::Click();
    }
    void KeyDown(int& key, TShiftState shift) override {
        Note("keydown " + std::to_string(key));
        TCustomControl::KeyDown(key, shift);
    }
    void KeyPress(char32_t& key) override {
        // Here the inherited call comes first, so the entry shows the key as that call left it,
        // with any change it made.
        TCustomControl::KeyPress(key);
        Note("char " + std::to_string(int(key)));
    }
    void WMSetFocus(TMessage& m) {
        Note("setfocus");
        TCustomControl::WMSetFocus(m);
    }
    void WMKillFocus(TMessage& m) {
        Note("killfocus");
        TCustomControl::WMKillFocus(m);
    }
    void CMEnter(TMessage& m) {
        Note("enter");
        TCustomControl::CMEnter(m);
    }
    void CMExit(TMessage& m) {
        Note("exit");
        TCustomControl::CMExit(m);
    }
    void CMFontChanged(TMessage& m) {
        Note("fontchanged");
        TCustomControl::CMFontChanged(m);
    }
    // The message handlers above are not overrides; they are reached through this map, so a new
    // one needs its own line here.
    VX_MESSAGE_MAP(TCustomControl)
        VX_MESSAGE(WM_SETFOCUS, WMSetFocus)
        VX_MESSAGE(WM_KILLFOCUS, WMKillFocus)
        VX_MESSAGE(CM_ENTER, CMEnter)
        VX_MESSAGE(CM_EXIT, CMExit)
        VX_MESSAGE(CM_FONTCHANGED, CMFontChanged)
    VX_END_MESSAGE_MAP
};

// What the probes noted. A base of its own so that it outlives the forms,
// whose controls still note their last focus changes as they go.
struct TProbeLog {
    std::vector<std::string> Log;
};

// TProbeLog must stay the first base: bases are destroyed in reverse, so ApplicationFixture frees
// the forms while Log still exists.
class ControlsFixture : protected TProbeLog, public ApplicationFixture {
protected:
    TForm* MakeForm(TRect bounds = Bounds(100, 100, 300, 200)) {
        auto* form = Application->CreateForm<TForm>();
        form->SetBoundsRect(bounds);
        // The counter gives each form of a test its own name: Form1, Form2 and so on.
        form->SetName("Form" + std::to_string(++FForms));
        return form;
    }
    TProbe* MakeProbe(TWinControl* parent, const std::string& name, TRect bounds, TColor paint = clWhite) {
        auto* p = new TProbe(parent, paint);
        p->SetName(name);
        p->SetBoundsRect(bounds);
        // Name and log are set before the parent, so that notices caused by the parenting are
        // recorded under the right name. The parent also owns the probe and frees it.
        p->Log = &Log;
        p->SetParent(parent);
        return p;
    }
    void ShowForm(TForm* form) {
        form->Show();
        // Handles the messages that showing the form has queued, before the test goes on.
        Sim.ProcessMessages();
    }

private:
    int FForms = 0;
};

}  // namespace vx::test
