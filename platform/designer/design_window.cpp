/*
 * Keeps one process-wide list of the live design windows: a window joins it when constructed and
 * leaves it when destroyed. Naming and selection requests are passed to the window's designer and
 * have no effect without one.
 */
#include "platform/designer/design_window.h"

#include <algorithm>

#include "platform/classes/typinfo.h"
#include "platform/designer/form_designer.h"

namespace vx {

int TDesignerSelectionList::IndexOf(const TPersistent* item) const {
    auto at = std::find(FItems.begin(), FItems.end(), item);
    return at == FItems.end() ? -1 : int(at - FItems.begin());
}

void TDesignerSelectionList::Remove(const TPersistent* item) {
    // Removes every occurrence, since Add does not refuse duplicates; an item not in the list
    // changes nothing.
    FItems.erase(std::remove(FItems.begin(), FItems.end(), item), FItems.end());
}

namespace {

std::vector<TDesignWindow*>& Windows() {
    static std::vector<TDesignWindow*> windows;
    return windows;
}

}  // namespace

TDesignWindow::TDesignWindow(TComponent* owner) : TForm(owner) { Windows().push_back(this); }

TDesignWindow::~TDesignWindow() {
    // Set before anything else so that Destroying() is true from here on, whatever the component
    // state says.
    FDestroying = true;
    auto& all = Windows();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

std::string TDesignWindow::UniqueName(TComponent* component) {
    if (!FDesigner) return {};
    return FDesigner->UniqueName(ComponentBaseName(component ? component->ClassName() : std::string()));
}

void TDesignWindow::SetSelection(const TDesignerSelectionList& list) {
    if (FDesigner) FDesigner->SetSelection(list);
}

void TDesignWindow::WMActivate(TMessage& message) {
    TForm::WMActivate(message);
    if (Active() && !Destroying()) Activated();
}

// Returns a copy, so a caller's loop survives windows coming and going; a pointer in it may go
// stale, which DesignWindowExists can tell.
std::vector<TDesignWindow*> DesignWindows() { return Windows(); }

bool DesignWindowExists(const TDesignWindow* window) {
    const auto& all = Windows();
    return std::find(all.begin(), all.end(), window) != all.end();
}

std::string ComponentBaseName(const std::string& className) {
    if (className.size() > 1 && (className[0] == 'T' || className[0] == 't')) return className.substr(1);
    return className;
}

VX_PUBLISHED(TDesignWindow, TForm) {}

}  // namespace vx
