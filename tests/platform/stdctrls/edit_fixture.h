#pragma once

// A headless form with edits on the fixed font engine (7 pixels a
// character, lines of 13) and the manual clock.

#include <gtest/gtest.h>

#include <memory>

#include "platform/controls/forms.h"
#include "platform/rtl/clock.h"
#include "platform/stdctrls/stdctrls.h"
#include "platform/win/simulator.h"
#include "platform/win/window_manager.h"

namespace vx::testing_edits {

// A multi-line edit with word wrap.
class TWrapEdit : public TCustomEdit {
public:
    using TCustomEdit::TCustomEdit;

protected:
    void CreateParams(TCreateParams& params) override {
        TCustomEdit::CreateParams(params);
        params.Style = (params.Style & ~DWORD(ES_AUTOHSCROLL)) | ES_MULTILINE;
    }
};

class EditFixture : public testing::Test {
protected:
    EditFixture()
        : FClockScope(FClock),
          FWindows(std::make_unique<THeadlessBackend>(1280, 800)),
          Sim(&FClock, &FWindows.Manager()) {}

    void SetUp() override {
        Form = new TForm(nullptr);
        Form->SetBounds(10, 10, 400, 300);
        Form->Show();
        Sim.ProcessMessages();
    }
    void TearDown() override {
        delete Form;
        Sim.ProcessMessages();
    }

    // An edit without border at (10, 10), 200 wide, focused.
    template <typename T = TEdit>
    T* MakeEdit(int width = 200) {
        T* edit = new T(Form);
        edit->SetBorderStyle(bsNone);
        edit->SetParent(Form);
        edit->SetBounds(10, 10, width, edit->GetHeight());
        edit->SetFocus();
        Sim.ProcessMessages();
        return edit;
    }

    TManualClock FClock;
    TClockScope FClockScope;
    TWindowSystemScope FWindows;
    TSimulator Sim;
    TForm* Form = nullptr;
};

}  // namespace vx::testing_edits
