/*
 * Carries one run of the browser from its arguments to an exit code. The arguments and the
 * script's text are checked before the window manager is asked for, so a bad call ends with 2 and
 * no window. After that the window is created, shown and given its database, and then either a
 * batch run (script steps, a picture, close) or the user's message loop follows. A batch run sends
 * errors to standard error and takes the answers to questions from the script. Both kinds end in
 * ResetApplication.
 */
#include "apps/vxgrid/app.h"

#include <cstdio>
#include <fstream>
#include <sstream>

#include "apps/vxgrid/command_line.h"
#include "apps/vxgrid/main_form.h"
#include "apps/vxgrid/sample_location.h"
#include "apps/vxgrid/script.h"
#include "platform/controls/dialogs.h"
#include "platform/win/backend.h"
#include "platform/win/simulator.h"
#include "platform/win/window_manager.h"

namespace vx::vxgrid {

namespace {

// Reads the bytes as they are, without line-end translation. False means the file could not be
// opened, and text is then unchanged.
bool ReadWholeFile(const std::string& path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream out;
    out << in.rdbuf();
    text = out.str();
    return true;
}

}  // namespace

int RunVxGrid(const std::vector<std::string>& args) {
    TCommandLine line;
    std::string error;
    if (!ParseCommandLine(args, line, error)) {
        std::fprintf(stderr, "vxgrid: %s\n%s", error.c_str(), UsageText().c_str());
        return 2;
    }
    if (line.Help) {
        std::fputs(UsageText().c_str(), stdout);
        return 0;
    }
    if (line.Version) {
        std::fputs(VersionText().c_str(), stdout);
        return 0;
    }
    std::string script;
    if (!line.Script.empty() && !ReadWholeFile(line.Script, script)) {
        std::fprintf(stderr, "vxgrid: cannot read the script %s\n", line.Script.c_str());
        return 2;
    }

    TWindowManager& manager = WindowManager();
    const bool headless = manager.Backend().Name() == "headless";
    if (headless) {
        if (auto* backend = dynamic_cast<THeadlessBackend*>(&manager.Backend())) {
            const TRect desktop = backend->DesktopRect();
            // The window is placed at 40,40, so 80 more each way leaves 40 on every side: the
            // default 1280x800 needs a desktop of 1360x880. A desktop that is larger already keeps
            // its size.
            if (desktop.Width() < line.Width + 80 || desktop.Height() < line.Height + 80) {
                const TRect wide{0, 0, std::max(desktop.Width(), line.Width + 80),
                                 std::max(desktop.Height(), line.Height + 80)};
                backend->SetDesktop(wide, wide);
            }
        }
        // Without a display there is no user to end the message loop, so a picture is asked for
        // here, which makes this a batch run below.
        if (line.Screenshot.empty() && line.Script.empty()) {
            line.Screenshot = "vxgrid.png";
            std::printf("vxgrid: no display is available; rendering the window once into %s\n",
                        line.Screenshot.c_str());
        }
    }
    const bool batch = !line.Screenshot.empty() || !line.Script.empty();

    int code = 0;
    {
        // The simulator and the runner live in this inner block so that both are gone before
        // ResetApplication runs.
        TSimulator simulator;
        auto* form = Application->CreateForm<TVxGridForm>();
        Application->SetTitle("vxgrid");
        form->SetBounds(40, 40, line.Width, line.Height);
        TScriptRunner runner(*form, simulator);
        if (batch) {
            // Nobody is there to answer a dialog: errors go to standard
            // error, questions take the script's answers (else No).
            form->OnReportError = [](const std::string& message) {
                std::fprintf(stderr, "vxgrid: %s\n", message.c_str());
            };
            SetMessageDlgHook([&runner](TMessageForm& dialog) {
                std::fprintf(stderr, "vxgrid: asked \"%s\"\n", dialog.GetMessage().c_str());
                return runner.AnswerDialog(dialog);
            });
        }
        form->Show();
        Application->ProcessMessages();

        std::string database = line.Database;
        std::string table = line.Table;
        bool opened = false;
        try {
            if (database.empty()) {
                database = EnsureSampleDatabase();
                if (table.empty()) table = "orders";
            }
            // Stays false when the sample could not be made; the window then goes on without a
            // table.
            opened = true;
        } catch (const std::exception& e) {
            std::string message = std::string("The sample database could not be made: ") + e.what();
            if (form->OnReportError) form->OnReportError(message);
            else MessageDlg(message, mtError, {mbOK});
        }
        if (opened) form->OpenDatabase(database, table);
        Application->ProcessMessages();

        if (!script.empty()) {
            std::string why;
            if (!runner.Run(script, why)) {
                std::fprintf(stderr, "vxgrid: %s: %s\n", line.Script.c_str(), why.c_str());
                // A failed step decides the exit code but does not stop the run: a picture asked
                // for is still taken.
                code = 1;
            }
            Application->ProcessMessages();
        }
        if (!line.Screenshot.empty()) {
            Application->ProcessMessages();
            // Gives the background row count time to arrive, so that the picture can show the
            // number; the messages handled afterwards carry out the repaint it causes.
            form->FinishBackgroundWork();
            Application->ProcessMessages();
            if (SaveWindowPng(form->GetHandle(), line.Screenshot)) {
                std::printf("vxgrid: saved %s\n", line.Screenshot.c_str());
            } else {
                std::fprintf(stderr, "vxgrid: cannot save %s\n", line.Screenshot.c_str());
                code = 1;
            }
        }
        if (batch) {
            form->Close();
            Application->ProcessMessages();
            // The hook refers to runner, which ends with this block, so it is removed first.
            SetMessageDlgHook(nullptr);
        } else {
            Application->Run();
        }
    }
    ResetApplication();
    return code;
}

}  // namespace vx::vxgrid
