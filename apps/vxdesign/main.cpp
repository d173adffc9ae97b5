// vxdesign [FORM] [--screenshot FILE.png] [--columns]
//
// Designs the form in FORM (text or binary form file; a new form, saved
// there, when the file does not exist; Form1.txt when none is named). With
// --screenshot the desktop is rendered once and saved; --columns opens the
// columns editor of the form's first grid and selects its second column.

#include <cstdio>
#include <exception>
#include <memory>
#include <string>

#include "apps/vxdesign/design_host.h"
#include "design/design.h"
#include "platform/win/win.h"

namespace {

int Usage() {
    std::fprintf(stderr, "usage: vxdesign [FORM] [--screenshot FILE.png] [--columns]\n");
    return 2;
}

// Opens the columns editor of the first grid and selects its second column.
void ShowColumns(vx::TDesignHost& host) {
    vx::TCustomForm* form = host.GetDesignedForm();
    for (int i = 0; i < form->GetComponentCount(); ++i) {
        auto* grid = dynamic_cast<vx::TDBGridVX*>(form->GetComponent(i));
        if (!grid) continue;
        vx::ShowColumnsEditor(host.GetFormDesigner(), grid);
        vx::Application->ProcessMessages();
        for (vx::TCustomForm* f : vx::Screen->Forms())
            if (auto* editor = dynamic_cast<vx::TDBGridVXColumnsEditor*>(f); editor && editor->GetDBGridVX() == grid) {
                // Below the form, where it hides nothing.
                editor->SetBounds(form->GetLeft() + 40, form->GetTop() + form->GetHeight() + 8, editor->GetWidth(),
                                  editor->GetHeight());
                if (editor->ListView1->GetItems()->GetCount() > 1) editor->ListView1->GetItems()->GetItem(1)->SetSelected(true);
            }
        return;
    }
}

}  // namespace

int main(int argc, char** argv) {
    std::string file, shot;
    bool columns = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--screenshot" && i + 1 < argc) shot = argv[++i];
        else if (arg == "--columns") columns = true;
        else if (!arg.empty() && arg[0] != '-' && file.empty()) file = arg;
        else return Usage();
    }
    if (file.empty()) file = "Form1.txt";
    try {
        auto* host = vx::Application->CreateForm<vx::TDesignHost>();
        vx::Application->SetTitle("vxdesign");
        try {
            host->OpenForm(file);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "vxdesign: %s: %s\n", file.c_str(), e.what());
            vx::ResetApplication();
            return 1;
        }
        host->Show();
        vx::Application->ProcessMessages();
        if (columns) ShowColumns(*host);
        if (shot.empty()) {
            vx::Application->Run();
            vx::ResetApplication();
            return 0;
        }
        vx::Application->ProcessMessages();
        auto picture = vx::WindowManager().SnapshotDesktop();
        const bool ok = picture->SaveToPng(shot);
        std::printf("%s: %s %dx%d\n", ok ? "saved" : "failed", shot.c_str(), picture->Width(), picture->Height());
        vx::ResetApplication();
        return ok ? 0 : 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "vxdesign: %s\n", e.what());
        vx::ResetApplication();
        return 1;
    }
}
