#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/classes/classes.h"
#include "tests/platform/classes/test_hierarchy.h"

namespace vx::test {
namespace {

// Records how its loading ends, and how many components its owner holds
// by then.
class TRecordingWidget : public TWidget {
public:
    using TWidget::TWidget;
    void Loaded() override {
        TWidget::Loaded();
        Ends.push_back("Loaded");
    }
    void LoadFailed() override {
        TWidget::LoadFailed();
        Ends.push_back("LoadFailed with " + std::to_string(GetOwner()->GetComponentCount()) + " siblings" +
                       (GetComponentState().Contains(csLoading) ? " loading" : ""));
    }
    std::vector<std::string> Ends;
};

std::string Form(const std::string& body) {
    return "object Form1: TTestForm\n"
           "  object Kept: TRecordingWidget\n"
           "    Count = 7\n"
           "  end\n" +
           body + "end\n";
}

TEST(FailedRead, WhatTheReaderReadIntoIsToldOnceTheComponentsItMadeAreGone) {
    struct Case {
        const char* what;
        std::string text;
        std::vector<std::string> ends;
    };
    const Case cases[] = {
        {"a good read", Form(""), {"Loaded"}},
        {"an unresolved reference", Form("  object New1: TWidget\n    Buddy = Ghost\n  end\n"),
         {"LoadFailed with 1 siblings"}},
        {"an unknown class", Form("  object New1: TWidget\n  end\n  object X: TNoSuchClass\n  end\n"),
         {"LoadFailed with 1 siblings"}},
        {"a bad value", Form("  object New1: TWidget\n    Count = 'many'\n  end\n"), {"LoadFailed with 1 siblings"}},
    };
    for (const Case& c : cases) {
        TTestForm form;
        auto* kept = new TRecordingWidget(&form);
        kept->SetName("Kept");
        Journal().clear();
        try {
            ReadComponentText(c.text, &form);
        } catch (const EReadError&) {
        }
        EXPECT_EQ(kept->Ends, c.ends) << c.what;
        EXPECT_EQ(kept->GetCount(), 7) << c.what;
        EXPECT_FALSE(kept->GetComponentState().Contains(csLoading)) << c.what;
    }
}

}  // namespace
}  // namespace vx::test
