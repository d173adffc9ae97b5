#pragma once

// The main window on the headless desktop over a small copy of the sample
// database (50 customers, 20 products, 300 orders), with the settings store
// in a folder of its own. Errors the window reports are collected; the
// answers to its questions are queued by the test (No when none is).

#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <string>
#include <vector>

#include "apps/vxgrid/main_form.h"
#include "platform/controls/dialogs.h"
#include "platform/db/db.h"
#include "tests/support/application.h"
#include "tests/support/temp_files.h"

namespace vx::vxgrid::test {

// Points $XDG_CONFIG_HOME at a folder for the scope's lifetime.
class TConfigHomeScope {
public:
    explicit TConfigHomeScope(const std::string& folder) {
        if (const char* old = std::getenv("XDG_CONFIG_HOME")) {
            FHad = true;
            FOld = old;
        }
        ::setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
    }
    ~TConfigHomeScope() {
        if (FHad) ::setenv("XDG_CONFIG_HOME", FOld.c_str(), 1);
        else ::unsetenv("XDG_CONFIG_HOME");
    }

private:
    bool FHad = false;
    std::string FOld;
};

// The number in a formatted value ("$1,234.50" gives "1234.50").
inline std::string RemoveCommas(const std::string& text) {
    std::string out;
    for (char c : text)
        if ((c >= '0' && c <= '9') || c == '.' || c == '-') out += c;
    return out;
}

class VxGridFixture : public vx::test::ApplicationFixture {
protected:
    VxGridFixture() : ApplicationFixture(1400, 900) {}

    void SetUp() override {
        CreateSampleDatabase(Db.Path(), {50, 20, 300});
        SetMessageDlgHook([this](TMessageForm& dialog) {
            Questions.push_back(dialog.GetMessage());
            if (Answers.empty()) return dialog.FindButton(mbNo) ? TModalResult(mrNo) : TModalResult(mrOk);
            const TModalResult answer = Answers.front();
            Answers.pop_front();
            return answer;
        });
        Form = NewForm();
        ASSERT_TRUE(Form->OpenDatabase(Db.Path(), "orders")) << Errors();
        Sim.ProcessMessages();
    }

    // A window as a new start of the program makes it.
    TVxGridForm* NewForm() {
        auto* form = Application->CreateForm<TVxGridForm>();
        form->SetBounds(10, 10, 1200, 760);
        form->OnReportError = [this](const std::string& message) { Reported.push_back(message); };
        form->Show();
        Sim.ProcessMessages();
        return form;
    }

    std::string Errors() const {
        std::string all;
        for (const std::string& e : Reported) all += e + "\n";
        return all;
    }

    // A separate connection to the file, as another program sees it.
    TVariant Query(const std::string& sql) {
        TSQLiteConnection check;
        check.SetDatabaseName(Db.Path());
        check.Open();
        return check.QueryValue(sql);
    }
    std::int64_t QueryInt(const std::string& sql) { return Query(sql).AsInt64(); }

    TField* Field(const std::string& name) { return Form->GetTable()->FieldByName(name); }
    TColumnVX* Column(const std::string& field) {
        TDBGridColumnsVX* columns = Form->GetGrid()->GetColumns();
        for (int i = 0; i < columns->GetCount(); ++i)
            if (columns->GetColumn(i)->GetFieldName() == field) return columns->GetColumn(i);
        return nullptr;
    }

    vx::test::TTempFolder Config{"vxgrid_config"};
    TConfigHomeScope ConfigHome{Config.Dir().string()};
    vx::test::TTempDatabaseFile Db{"vxgrid-test"};
    TVxGridForm* Form = nullptr;
    std::vector<std::string> Reported;
    std::vector<std::string> Questions;
    std::deque<TModalResult> Answers;
};

}  // namespace vx::vxgrid::test
