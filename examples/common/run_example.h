#pragma once

// The command line and the life of an example program:
//
//   NAME                              opens the form (SDL when a display is there)
//   NAME --screenshot F.png [FLAGS]   renders once, saves a screenshot, exits
//
// RunExample makes the form, and either runs the application's loop or
// shows the form once, lets the example set up what the picture shows and
// saves it. It answers the process's exit code: 0 done, 1 the screenshot
// failed or an error escaped (reported on standard error), 2 a bad
// command line (the usage is printed).

#include <cstdio>
#include <exception>
#include <functional>
#include <initializer_list>
#include <set>
#include <string>

#include "examples/common/screenshot.h"
#include "platform/controls/controls.h"

namespace vx::examples {

struct TExampleArgs {
    std::string Screenshot;        // empty: run the loop
    std::set<std::string> Flags;   // the example's own flags that were given

    bool Has(const std::string& flag) const { return Flags.count(flag) != 0; }
};

struct TExample {
    const char* Name;                         // the program, for the usage and errors
    const char* Title;                        // the application's title
    std::initializer_list<const char*> Flags;  // the example's own flags ("--menu", ...)
    const char* Usage;                        // what follows the name in the usage line
};

// Parses "--screenshot FILE" and the example's flags; false (the usage
// printed) for anything else.
inline bool ParseExampleArgs(const TExample& example, int argc, char** argv, TExampleArgs& args) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        bool known = false;
        if (arg == "--screenshot" && i + 1 < argc) {
            args.Screenshot = argv[++i];
            known = true;
        }
        for (const char* flag : example.Flags)
            if (arg == flag) {
                args.Flags.insert(arg);
                known = true;
            }
        if (!known) {
            std::fprintf(stderr, "usage: %s %s\n", example.Name, example.Usage);
            return false;
        }
    }
    return true;
}

// shoot: called with the form shown and its messages processed; saves the
// screenshot and answers whether it was written. Without it the form's
// window is saved.
template <typename TFormClass>
int RunExample(const TExample& example, int argc, char** argv,
               std::function<bool(TFormClass& form, const TExampleArgs& args)> shoot = {}) {
    TExampleArgs args;
    if (!ParseExampleArgs(example, argc, argv, args)) return 2;
    try {
        auto* form = Application->CreateForm<TFormClass>();
        Application->SetTitle(example.Title);
        if (args.Screenshot.empty()) {
            Application->Run();
            ResetApplication();
            return 0;
        }
        form->Show();
        Application->ProcessMessages();
        const bool ok = shoot ? shoot(*form, args) : SaveWindowShot(form->GetHandle(), args.Screenshot);
        ResetApplication();
        return ok ? 0 : 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: %s\n", example.Name, e.what());
        return 1;
    }
}

}  // namespace vx::examples
