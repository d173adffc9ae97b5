/*
 * Checks what a form is left with when reading its text fails, either midway or in a Loaded call
 * at the end. The tests put components on a form beforehand, read text over them, and compare the
 * calls each one recorded in Ends with the calls expected. Components that the reader created must
 * be gone after a failure, while those that were there before must stay and learn of it through
 * LoadFailed.
 */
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
    // The base runs first, then the call is recorded in Ends.
    void Loaded() override {
        TWidget::Loaded();
        Ends.push_back("Loaded");
    }
    // Notes the owner's component count at the time of the call, which shows whether the
    // components made by the reader were already freed. The count includes this component, and "
    // loading" would be added if csLoading were still set. An owner is required.
    void LoadFailed() override {
        TWidget::LoadFailed();
        Ends.push_back("LoadFailed with " + std::to_string(GetOwner()->GetComponentCount()) + " siblings" +
                       (GetComponentState().Contains(csLoading) ? " loading" : ""));
    }
    std::vector<std::string> Ends;
};

// A component whose Loaded raises when its Count is negative.
class TStartingWidget : public TRecordingWidget {
public:
    using TRecordingWidget::TRecordingWidget;
    // Records the call before raising, so a failing component lists "Loaded" first and
    // "LoadFailed" after it.
    void Loaded() override {
        TRecordingWidget::Loaded();
        if (GetCount() < 0) throw Exception("Cannot start " + GetName());
    }
};

// Wraps the body in a form that sets Count on Kept. The body brings its own indentation and line
// ends, and it is read after Kept, so Kept has taken its value before anything in the body fails.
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
        // Named like the object in the text, so the reader fills this instance instead of making a
        // new one.
        auto* kept = new TRecordingWidget(&form);
        kept->SetName("Kept");
        Journal().clear();
        try {
            ReadComponentText(c.text, &form);
        } catch (const EReadError&) {
        }
        // In the failing cases the count is 1, Kept itself: New1 had been freed before LoadFailed
        // was called.
        EXPECT_EQ(kept->Ends, c.ends) << c.what;
        // The value read before the failure stays; a failed read does not roll back the properties
        // of what it read into.
        EXPECT_EQ(kept->GetCount(), 7) << c.what;
        EXPECT_FALSE(kept->GetComponentState().Contains(csLoading)) << c.what;
    }
}

// Expected calls are kept apart for Kept, which loads well in both cases, and Starting, which
// raises in the second one.
struct TLoadedFailureCase {
    const char* what;
    std::string text;
    std::string error;
    std::vector<std::string> keptEnds, startingEnds;
};

// In the first case the failing component is freed, so Starting sees a plain "Loaded". In the
// second it existed before and cannot be freed, so it gets LoadFailed on top, with 2 siblings:
// Kept and itself.
TEST(FailedRead, ALoadedThatRaisesFailsTheReadAfterEveryOtherComponentHasLoaded) {
    const TLoadedFailureCase cases[] = {
        {"a component the reader made",
         Form("  object New1: TStartingWidget\n    Count = -1\n  end\n"
              "  object Starting: TStartingWidget\n  end\n"
              "  object New2: TWidget\n  end\n"),
         "Cannot start New1 (class TStartingWidget, component New1)", {"Loaded"}, {"Loaded"}},
        {"a component read into",
         Form("  object Starting: TStartingWidget\n    Count = -1\n  end\n"
              "  object New2: TWidget\n  end\n"),
         "Cannot start Starting (class TStartingWidget, component Starting)", {"Loaded"},
         {"Loaded", "LoadFailed with 2 siblings"}},
    };
    for (const TLoadedFailureCase& c : cases) {
        SCOPED_TRACE(c.what);
        TTestForm form;
        auto* kept = new TRecordingWidget(&form);
        kept->SetName("Kept");
        auto* starting = new TStartingWidget(&form);
        starting->SetName("Starting");
        // Stays empty if the read raises nothing, which then fails the comparison with the
        // expected message.
        std::string error;
        try {
            ReadComponentText(c.text, &form);
        } catch (const EReadError& e) {
            error = e.Message();
        }
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(kept->Ends, c.keptEnds);
        EXPECT_EQ(starting->Ends, c.startingEnds);
        // What the reader made is gone, whether or not its own Loaded ran.
        EXPECT_EQ(form.FindComponent("New1"), nullptr);
        EXPECT_EQ(form.FindComponent("New2"), nullptr);
        EXPECT_EQ(form.GetComponentCount(), 2);
        for (TComponent* component : {static_cast<TComponent*>(&form), static_cast<TComponent*>(kept),
                                      static_cast<TComponent*>(starting)})
            EXPECT_FALSE(component->GetComponentState().Contains(csLoading)) << component->GetName();
    }
}

// With no instance passed in, the reader makes the root itself. The exception leaves the caller no
// pointer to free, so the reader must do it.
TEST(FailedRead, ALoadedThatRaisesInAReadRootFreesTheRoot) {
    const std::string text = "object Form1: TTestForm\n  object New1: TStartingWidget\n    Count = -1\n  end\nend\n";
    EXPECT_THROW(ReadComponentText(text, nullptr), EReadError);
}

}  // namespace
}  // namespace vx::test

namespace vx {
// Lets the reader create the class from its name in the text, as the New1 cases need. The empty
// body adds no properties to those of TWidget.
VX_PUBLISHED(test::TStartingWidget, test::TWidget) {}
}  // namespace vx
