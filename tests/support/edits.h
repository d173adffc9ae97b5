#pragma once

// A shown form of 400 x 300 on the headless desktop to put edits on, for
// the edit and masked edit tests.

#include <gtest/gtest.h>

#include <memory>

#include "platform/controls/forms.h"
#include "platform/stdctrls/stdctrls.h"
#include "tests/support/application.h"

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

class EditFixture : public test::FormFixture {
protected:
    EditFixture() : FormFixture(400, 300) {}

    void SetUp() override {
        FormFixture::SetUp();
        ShowForm();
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

};

}  // namespace vx::testing_edits
