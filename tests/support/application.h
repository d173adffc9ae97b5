#pragma once

// The global Application on the headless desktop: forms made through
// Application->CreateForm are freed, and the message dialog hook taken
// back, before the window system goes.

#include "platform/controls/controls.h"
#include "tests/support/headless.h"

namespace vx::test {

class ApplicationFixture : public HeadlessFixture {
protected:
    using HeadlessFixture::HeadlessFixture;
    ~ApplicationFixture() override {
        SetMessageDlgHook(nullptr);
        ResetApplication();
    }
};

// A form of its own (not the application's) on the headless desktop,
// shown, at (10, 10) with the given size; freed after the test.
class FormFixture : public HeadlessFixture {
protected:
    FormFixture(int formWidth, int formHeight, int desktopWidth = 1280, int desktopHeight = 800)
        : HeadlessFixture(desktopWidth, desktopHeight), FFormWidth(formWidth), FFormHeight(formHeight) {}

    // Makes the form; a fixture that adds controls does so before Show.
    void SetUp() override {
        Form = new TForm(nullptr);
        Form->SetBounds(10, 10, FFormWidth, FFormHeight);
    }
    void TearDown() override {
        delete Form;
        Form = nullptr;
        Sim.ProcessMessages();
    }
    void ShowForm() {
        Form->Show();
        Sim.ProcessMessages();
    }

    TForm* Form = nullptr;

private:
    int FFormWidth;
    int FFormHeight;
};

}  // namespace vx::test
