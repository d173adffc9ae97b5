/*
 * Holds the process-wide lists of palette entries, component editors and property editors, and
 * picks the best registration when an editor is asked for. Registering only fills the lists; a
 * lookup walks one of them, measures how far each entry's class or type is from the wanted one,
 * and calls the winner's factory. Registrations must therefore come before the lookups that should
 * see them.
 */
#include "platform/designer/registries.h"

#include <algorithm>
#include <tuple>

#include "platform/graphics/bitmap.h"
#include "platform/rtl/resources.h"
#include "platform/rtl/sysutils.h"

namespace vx {

namespace {

struct TComponentEditorEntry {
    const TClassInfo* Class;
    TComponentEditorFactory Factory;
};

// Type is never null, since RegisterPropertyEditor refuses that. A null Class or an empty Name
// puts no limit on the match.
struct TPropertyEditorEntry {
    const TTypeInfo* Type;
    const TClassInfo* Class;
    std::string Name;
    TPropertyEditorFactory Factory;
};

struct TRegistries {
    std::vector<TPaletteEntry> Palette;
    std::vector<TComponentEditorEntry> ComponentEditors;
    std::vector<TPropertyEditorEntry> PropertyEditors;
};

// Built on first use, so registrations that run during static initialisation find the lists ready
// whatever the order of the object files.
TRegistries& Registries() {
    static TRegistries registries;
    return registries;
}

// How many steps up from derived base is; -1 when derived does not inherit
// from it.
int Distance(const TClassInfo* derived, const TClassInfo* base) {
    // A class is 0 steps from itself and 1 from its parent. A null derived skips the loop and
    // gives -1.
    int steps = 0;
    for (const TClassInfo* c = derived; c; c = c->Parent(), ++steps)
        if (c == base) return steps;
    return -1;
}

// How near the property's type is to the registered one; -1 when it is
// not one of it.
int TypeDistance(const TTypeInfo& property, const TTypeInfo& registered) {
    if (&property == &registered) return 0;
    if (property.Kind != registered.Kind) return -1;
    if (property.Kind == tkClass) {
        const TClassInfo* have = property.GetClassInfo();
        const TClassInfo* want = registered.GetClassInfo();
        // Only class types can match through an ancestor. When either side lacks class
        // information, the two must be the same class type exactly.
        if (have && want) return Distance(have, want);
        return property.ClassType && registered.ClassType && *property.ClassType == *registered.ClassType ? 0 : -1;
    }
    return SameText(property.Name, registered.Name) ? 0 : -1;
}

}  // namespace

// A class may stand on several pages, since only the pair of page and class is checked. A null
// class raises in mid-list, and the classes before it stay registered.
void RegisterComponents(const std::string& page, std::initializer_list<const TClassInfo*> classes) {
    auto& palette = Registries().Palette;
    for (const TClassInfo* cls : classes) {
        if (!cls) throw EInvalidArgument("RegisterComponents needs registered component classes.");
        const bool known = std::any_of(palette.begin(), palette.end(), [&](const TPaletteEntry& e) {
            return e.Class == cls && SameText(e.Page, page);
        });
        if (!known) palette.push_back({page, cls});
    }
}

// This is the live list, not a copy: a later registration may move its elements, so don't keep
// iterators or pointers into it.
const std::vector<TPaletteEntry>& PaletteEntries() { return Registries().Palette; }

// Pages that differ only in case are one page, shown with the spelling of its first entry.
std::vector<std::string> PalettePages() {
    std::vector<std::string> pages;
    for (const TPaletteEntry& e : Registries().Palette)
        if (std::none_of(pages.begin(), pages.end(), [&](const std::string& p) { return SameText(p, e.Page); }))
            pages.push_back(e.Page);
    return pages;
}

std::vector<TPaletteEntry> PaletteEntries(const std::string& page) {
    std::vector<TPaletteEntry> entries;
    for (const TPaletteEntry& e : Registries().Palette)
        if (SameText(e.Page, page)) entries.push_back(e);
    return entries;
}

bool LoadPaletteBitmap(const TPaletteEntry& entry, TBitmap& bitmap) {
    if (!entry.Class) return false;
    const std::string name = UpperCase(entry.Class->ClassName());
    // Tested first because LoadFromResourceName raises for a missing resource. A resource that
    // exists but cannot be decoded still raises.
    if (!FindResource(name)) return false;
    bitmap.LoadFromResourceName(name);
    return true;
}

void RegisterComponentEditor(const TClassInfo* componentClass, TComponentEditorFactory editor) {
    if (!componentClass || !editor) throw EInvalidArgument("RegisterComponentEditor needs a class and an editor.");
    auto& editors = Registries().ComponentEditors;
    // Replacing in place keeps one entry per class, so two entries can never be equally near in
    // GetComponentEditor.
    for (auto& e : editors)
        if (e.Class == componentClass) {
            e.Factory = std::move(editor);
            return;
        }
    editors.push_back({componentClass, std::move(editor)});
}

std::unique_ptr<TComponentEditor> GetComponentEditor(TComponent* component, IDesigner* designer) {
    const TClassInfo* cls = GetClassInfo(component);
    if (!cls) return nullptr;
    const TComponentEditorEntry* best = nullptr;
    int bestDistance = -1;
    for (const auto& e : Registries().ComponentEditors) {
        const int d = Distance(cls, e.Class);
        if (d >= 0 && (!best || d < bestDistance)) {
            best = &e;
            bestDistance = d;
        }
    }
    return best ? best->Factory(component, designer) : nullptr;
}

void RegisterPropertyEditor(const TTypeInfo* propertyType, const TClassInfo* componentClass,
                            const std::string& propertyName, TPropertyEditorFactory editor) {
    if (!propertyType || !editor) throw EInvalidArgument("RegisterPropertyEditor needs a type and an editor.");
    // Appended even when an equal entry exists; the lookup lets the later one win.
    Registries().PropertyEditors.push_back({propertyType, componentClass, propertyName, std::move(editor)});
}

std::unique_ptr<TPropertyEditor> GetPropertyEditor(IDesigner* designer, std::vector<TPersistent*> components,
                                                   const TPropInfo* prop) {
    if (!prop || components.empty()) throw EInvalidArgument("A property editor needs a property and objects.");
    // The first object's class alone decides which class-limited entries apply.
    const TClassInfo* cls = GetClassInfo(components[0]);
    const TPropertyEditorEntry* best = nullptr;
    // Greater is better: named, then the nearest class (any class last),
    // then the nearest type.
    std::tuple<bool, int, int> bestScore;
    for (const auto& e : Registries().PropertyEditors) {
        if (!e.Name.empty() && !SameText(e.Name, prop->Name())) continue;
        const int typeDistance = TypeDistance(prop->PropType(), *e.Type);
        if (typeDistance < 0) continue;
        // Ranks entries for any class below those limited to a class, whose score is minus the
        // number of steps up.
        int classScore = -1000;
        if (e.Class) {
            const int d = cls ? Distance(cls, e.Class) : -1;
            if (d < 0) continue;
            classScore = -d;
        }
        // Tuples compare from left to right: a named entry two classes up, {true, -2, 0}, beats an
        // unnamed one for the exact class, {false, 0, 0}.
        const std::tuple<bool, int, int> score{!e.Name.empty(), classScore, -typeDistance};
        // The >= rather than > is what makes the later of two equal registrations win.
        if (!best || score >= bestScore) {
            best = &e;
            bestScore = score;
        }
    }
    if (best) return best->Factory(designer, std::move(components), prop);
    return CreateDefaultPropertyEditor(designer, std::move(components), prop);
}

void ClearDesignRegistries() { Registries() = TRegistries{}; }

}  // namespace vx
