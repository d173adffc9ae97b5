/*
 * Plays a script against the main form, line by line. Run cuts the text into lines and hands each
 * to Step, which takes off the command word and treats the rest as its argument. Some commands go
 * through the simulator as keys and clicks, others call the form's public methods, and both kinds
 * pump messages before the next line runs. The results those methods return are not looked at:
 * reported errors gather in the form until an expect-error or expect-no-error step takes them.
 */
#include "apps/vxgrid/script.h"

#include <memory>
#include <sstream>

#include "apps/vxgrid/main_form.h"
#include "platform/controls/dialogs.h"
#include "platform/controls/menus.h"
#include "platform/rtl/sysutils.h"
#include "platform/win/window_manager.h"
#include "platform/win/winapi.h"

namespace vx::vxgrid {

namespace {

// Splits off the first word of text; text keeps the rest, trimmed.
std::string NextWord(std::string& text) {
    // Only the ends are trimmed, so blanks inside the remainder survive: "set Name Ann  Lee" gives
    // "set" and leaves "Name Ann  Lee". Without a blank the whole text is the word and the
    // remainder becomes empty, which is how callers notice a missing argument.
    const std::string trimmed = Trim(text);
    const auto space = trimmed.find_first_of(" \t");
    std::string word = trimmed.substr(0, space);
    text = space == std::string::npos ? std::string() : Trim(trimmed.substr(space + 1));
    return word;
}

}  // namespace

bool SaveWindowPng(HWND wnd, const std::string& path) {
    std::unique_ptr<TSurface> shot;
    // The backend's own pixels come first; the window manager's snapshot is the fallback when they
    // cannot be read back.
    if (!WindowManager().Backend().ReadBack(wnd, shot)) shot = WindowManager().Snapshot(wnd);
    return shot && shot->SaveToPng(path);
}

// Copies the window's rectangle out of a picture of the whole desktop, so whatever lies over the
// window is in it. False when the window has no area or no desktop picture can be had.
bool SaveScreenAreaPng(HWND wnd, const std::string& path) {
    TRect bounds;
    if (!GetWindowRect(wnd, bounds) || bounds.Width() <= 0 || bounds.Height() <= 0) return false;
    std::unique_ptr<TSurface> screen = WindowManager().SnapshotDesktop();
    if (!screen) return false;
    const TRect desk = WindowManager().DesktopRect();
    TSurface area(bounds.Width(), bounds.Height());
    area.Flush();
    for (int y = 0; y < area.Height(); ++y) {
        // Window bounds are in desktop coordinates, while the picture starts at 0,0. With desk.Top
        // at -200 and bounds.Top at 50, row 0 is read from picture row 250.
        const int sy = bounds.Top - desk.Top + y;
        for (int x = 0; x < area.Width(); ++x) {
            const int sx = bounds.Left - desk.Left + x;
            // A window may hang over the desktop's edge; pixels out there get a fixed fill instead
            // of a read outside the picture.
            const bool inside = sx >= 0 && sy >= 0 && sx < screen->Width() && sy < screen->Height();
            area.Row(y)[x] = inside ? screen->Row(sy)[sx] : 0xFF000000u;
        }
    }
    area.MarkDirty();
    return area.SaveToPng(path);
}

TScriptRunner::TScriptRunner(TVxGridForm& form, TSimulator& simulator) : FForm(form), FSim(simulator) {}
TScriptRunner::~TScriptRunner() = default;

// Queued answers are used up in order, without checking that the dialog has such a button. With
// none queued the least committing button wins: No, then Cancel, then OK, so an unanswered
// question about deleting declines.
TModalResult TScriptRunner::AnswerDialog(TMessageForm& dialog) {
    if (!FAnswers.empty()) {
        const TModalResult answer = FAnswers.front();
        FAnswers.pop_front();
        return answer;
    }
    if (dialog.FindButton(mbNo)) return mrNo;
    if (dialog.FindButton(mbCancel)) return mrCancel;
    return mrOk;
}

// Lines are counted from 1, blank ones and remarks included, so the number in error matches the
// script's text. FQuit is not reset here: once a quit step has run, a further Run on the same
// runner does nothing and returns true.
bool TScriptRunner::Run(const std::string& script, std::string& error) {
    std::istringstream lines(script);
    std::string line;
    int number = 0;
    while (!FQuit && std::getline(lines, line)) {
        ++number;
        // getline splits at the line feed only, so a script with CRLF line ends leaves a carriage
        // return here.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::string why;
        if (!Step(line, why)) {
            error = "line " + std::to_string(number) + ": " + why;
            return false;
        }
    }
    return true;
}

bool TScriptRunner::Step(const std::string& line, std::string& error) {
    std::string rest = line;
    const std::string command = NextWord(rest);
    if (command.empty() || command[0] == '#') return true;
    auto fail = [&error](const std::string& why) {
        error = why;
        return false;
    };
    // Handles the messages the command left in the queue, so the next step meets their effects.
    auto ok = [this] {
        FSim.ProcessMessages();
        return true;
    };
    if (command == "open") {
        // The path ends at the first blank; all that follows is the table's name, which may itself
        // hold blanks.
        const std::string path = NextWord(rest);
        if (path.empty()) return fail("open needs a file");
        FForm.OpenDatabase(path, rest);
        return ok();
    }
    if (command == "table") {
        if (rest.empty()) return fail("table needs a name");
        FForm.ChooseTable(rest);
        return ok();
    }
    if (command == "filter") {
        // Typed into the box and applied with Enter, as a user does.
        FForm.GetFilterEdit()->SetFocus();
        // Selecting all and pressing Delete empties the box, so the new text replaces the old
        // filter. With no text given, Enter applies the empty box.
        FForm.GetFilterEdit()->SelectAll();
        FSim.PressKey(VK_DELETE);
        if (!rest.empty()) FSim.TypeText(rest);
        FSim.PressKey(VK_RETURN);
        FForm.GetGrid()->SetFocus();
        return ok();
    }
    if (command == "sort") {
        if (rest.empty()) return fail("sort needs a field");
        // A click on the title when it is shown, as a user sorts.
        TDBGridVX* grid = FForm.GetGrid();
        TDBGridColumnsVX* columns = grid->GetColumns();
        for (int i = 0; i < columns->GetCount(); ++i) {
            if (!SameText(columns->GetColumn(i)->GetFieldName(), rest)) continue;
            const TRect title = grid->CellRect(grid->DataToRawColumn(i), 0);
            // A title without area cannot be clicked; the loop ends and SortByField does the work,
            // as it does for a name no column carries.
            if (title.Width() <= 0 || title.Height() <= 0) break;
            FSim.Click(grid->GetHandle(), {(title.Left + title.Right) / 2, (title.Top + title.Bottom) / 2});
            return ok();
        }
        FForm.SortByField(rest);
        return ok();
    }
    if (command == "key") {
        if (rest.empty()) return fail("key needs a key name");
        // Keys are pressed as they are read: in "Down Nonsense" the Down has already gone out when
        // the step fails on the second name.
        while (!rest.empty()) {
            const std::string name = NextWord(rest);
            const TShortCut shortCut = TextToShortCut(name);
            if (shortCut == scNone) return fail("unknown key " + name);
            int vk = 0;
            TShiftState shift;
            ShortCutToKey(shortCut, vk, shift);
            FSim.PressKey(vk, shift);
        }
        return ok();
    }
    if (command == "type") {
        FSim.TypeText(rest);
        return ok();
    }
    if (command == "click") {
        std::string colText = NextWord(rest);
        std::string rowText = NextWord(rest);
        int col = 0, row = 0;
        if (!TryStrToInt(colText, col) || !TryStrToInt(rowText, row)) return fail("click needs a column and a row");
        const TRect cell = FForm.GetGrid()->CellRect(col, row);
        if (cell.Width() <= 0) return fail("the cell " + colText + " " + rowText + " is not shown");
        FSim.Click(FForm.GetGrid()->GetHandle(), {(cell.Left + cell.Right) / 2, (cell.Top + cell.Bottom) / 2});
        return ok();
    }
    if (command == "select-all") {
        FForm.SelectAllRows();
        return ok();
    }
    if (command == "delete") {
        FForm.DeleteSelectedRows();
        return ok();
    }
    if (command == "insert") {
        FForm.InsertRecord();
        return ok();
    }
    if (command == "post") {
        FForm.PostRecord();
        return ok();
    }
    if (command == "cancel") {
        FForm.CancelRecord();
        return ok();
    }
    if (command == "refresh") {
        FForm.RefreshData();
        return ok();
    }
    if (command == "set") {
        const std::string field = NextWord(rest);
        if (field.empty()) return fail("set needs a field");
        FForm.SetFieldText(field, rest);
        return ok();
    }
    if (command == "answer") {
        // Only queues the answer, so this step has to stand before the one that opens the dialog.
        // Several in a row serve several dialogs in turn.
        const std::string word = LowerCase(rest);
        if (word == "yes") FAnswers.push_back(mrYes);
        else if (word == "no") FAnswers.push_back(mrNo);
        else if (word == "ok") FAnswers.push_back(mrOk);
        else if (word == "cancel") FAnswers.push_back(mrCancel);
        else return fail("answer takes yes, no, ok or cancel");
        return true;
    }
    if (command == "wait") {
        // Pumps first, so that a count still waiting as a posted message can start before the wait
        // for it.
        FSim.ProcessMessages();
        FForm.FinishBackgroundWork();
        return ok();
    }
    if (command == "export") {
        if (rest.empty()) return fail("export needs a file");
        FForm.ExportCsv(rest);
        return ok();
    }
    if (command == "screenshot-screen") {
        if (rest.empty()) return fail("screenshot-screen needs a file");
        // Pending messages, repaints among them, are handled before the picture is taken.
        FSim.ProcessMessages();
        if (!SaveScreenAreaPng(FForm.GetHandle(), rest)) return fail("cannot save " + rest);
        return true;
    }
    if (command == "screenshot") {
        if (rest.empty()) return fail("screenshot needs a file");
        FSim.ProcessMessages();
        if (!SaveWindowPng(FForm.GetHandle(), rest)) return fail("cannot save " + rest);
        return true;
    }
    if (command == "expect") {
        const std::string field = NextWord(rest);
        TSQLiteTable* table = FForm.GetTable();
        // With no table open f stays null, and the step fails as it does for an unknown field.
        TField* f = table ? table->FindField(field) : nullptr;
        if (!f) return fail("no field " + field);
        // Compares the whole display text, case included, whereas expect-status is content with a
        // part.
        if (f->GetDisplayText() != rest) return fail(field + " shows '" + f->GetDisplayText() + "', not '" + rest + "'");
        return true;
    }
    if (command == "expect-status") {
        const std::string status = FForm.GetStatusBar()->GetAllText();
        if (status.find(rest) == std::string::npos) return fail("the status bar shows '" + status + "'");
        return true;
    }
    if (command == "expect-error" || command == "expect-no-error") {
        // Taking the errors clears them whether the check passes or not, so each check covers only
        // what came after the one before.
        const std::vector<std::string> errors = FForm.TakeErrors();
        std::string all;
        for (const std::string& e : errors) all += (all.empty() ? "" : "; ") + e;
        if (command == "expect-no-error") return errors.empty() ? true : fail("errors: " + all);
        if (errors.empty()) return fail("no error was reported");
        if (all.find(rest) == std::string::npos) return fail("the errors were: " + all);
        return true;
    }
    if (command == "quit") {
        // Only sets the flag: Run stops before reading another line, and the owner of the runner
        // learns of it through QuitRequested.
        FQuit = true;
        return true;
    }
    return fail("unknown step " + command);
}

}  // namespace vx::vxgrid
