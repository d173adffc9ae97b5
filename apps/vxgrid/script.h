#pragma once

// Scripts: the steps of a session, one per line, run against the main
// window through the simulator (keys and typed text go through the same
// input path as a user's). Blank lines and lines starting with '#' are
// skipped.
//
//   open PATH [TABLE]     open a database (and a table)
//   table NAME            choose a table
//   filter [EXPR]         type a filter and apply it (empty: none)
//   sort FIELD            click the column's title (ascending, descending, key order)
//   key KEY...            press keys: Down, PgDn, Ctrl+End, Shift+Down, F5, Ctrl+A ...
//   type TEXT             type text into the focused control
//   click COL ROW         click a cell of the grid (raw column and row)
//   select-all | delete | insert | post | cancel | refresh
//   set FIELD TEXT        put text into a field of the current record
//   answer yes|no|ok      the answer to the next dialog
//   wait                  let the count and other long work finish
//   export PATH           write the shown rows as CSV
//   screenshot PATH       save the window as a PNG file
//   screenshot-screen PATH  save the window's part of the screen, an open
//                         drop-down over it included
//   expect FIELD TEXT     the current record's field shows TEXT
//   expect-status TEXT    the status bar contains TEXT
//   expect-error TEXT     an error containing TEXT was reported since the last check
//   expect-no-error       no error was reported since the last check
//   quit                  close the window (saving the layout) and stop

#include <deque>
#include <string>

#include "platform/controls/dialogs.h"
#include "platform/win/simulator.h"

namespace vx::vxgrid {

class TVxGridForm;

class TScriptRunner {
public:
    TScriptRunner(TVxGridForm& form, TSimulator& simulator);
    ~TScriptRunner();

    // Runs every step; false at the first that fails, with "line N: why"
    // in error.
    bool Run(const std::string& script, std::string& error);
    // Runs one step; false with the reason in error.
    bool Step(const std::string& line, std::string& error);

    // The answer a dialog gets: the next queued one, else OK for a message
    // and No for a question.
    TModalResult AnswerDialog(TMessageForm& dialog);

    bool QuitRequested() const { return FQuit; }

private:
    TVxGridForm& FForm;
    TSimulator& FSim;
    std::deque<TModalResult> FAnswers;
    bool FQuit = false;
};

// Saves the window's pixels (the OS window's when it shows one).
bool SaveWindowPng(HWND wnd, const std::string& path);
// Saves what the window system's desktop shows where the window is, the
// popups over it included.
bool SaveScreenAreaPng(HWND wnd, const std::string& path);

}  // namespace vx::vxgrid
