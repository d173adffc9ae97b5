#pragma once

// What the development environment knows of the installed components:
// the component palette (pages of component classes, each shown by the
// 24 × 24 bitmap resource named after its class), the component editor of
// each component class and the property editors.
//
// A property editor is registered for a property type, optionally limited
// to one component class (and its descendants) and one property name. The
// most specific registration for a property wins: one naming the property
// over one that does not, then the nearest component class, then the
// nearest type; between equals, the later one. Properties without a
// registration get the standard editor of their kind.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/designer/editors.h"

namespace vx {

class TBitmap;

struct TPaletteEntry {
    std::string Page;
    const TClassInfo* Class = nullptr;
};

// The registered class of component class T, with T's constructor (and so
// the object file holding its published table) linked into the program
// even when nothing else creates a T: registration routines name their
// classes through it.
template <typename T>
const TClassInfo* ComponentClass() {
    static TComponent* (*volatile make)(TComponent*) = [](TComponent* owner) -> TComponent* { return new T(owner); };
    (void)make;
    return &RegisterClass<T>();
}

// Puts classes on page, in the order given; a class already on that page
// stays where it is.
void RegisterComponents(const std::string& page, std::initializer_list<const TClassInfo*> classes);
// Every entry, in registration order.
const std::vector<TPaletteEntry>& PaletteEntries();
// The pages, in the order their first entry was registered.
std::vector<std::string> PalettePages();
// The entries of one page.
std::vector<TPaletteEntry> PaletteEntries(const std::string& page);
// Loads the entry's palette picture (the bitmap resource named after the
// class, upper-cased); false when there is none.
bool LoadPaletteBitmap(const TPaletteEntry& entry, TBitmap& bitmap);

using TComponentEditorFactory = std::function<std::unique_ptr<TComponentEditor>(TComponent*, IDesigner*)>;
using TPropertyEditorFactory = std::function<std::unique_ptr<TPropertyEditor>(
    IDesigner*, std::vector<TPersistent*> components, const TPropInfo* prop)>;

template <typename TEditor>
TComponentEditorFactory ComponentEditorClass() {
    return [](TComponent* c, IDesigner* d) -> std::unique_ptr<TComponentEditor> {
        return std::make_unique<TEditor>(c, d);
    };
}
template <typename TEditor>
TPropertyEditorFactory PropertyEditorClass() {
    return [](IDesigner* d, std::vector<TPersistent*> c, const TPropInfo* p) -> std::unique_ptr<TPropertyEditor> {
        return std::make_unique<TEditor>(d, std::move(c), p);
    };
}

// The editor of componentClass and its descendants (a later registration
// for the same class replaces the earlier one).
void RegisterComponentEditor(const TClassInfo* componentClass, TComponentEditorFactory editor);
// The editor of the nearest registered class of component; nullptr when
// none is registered.
std::unique_ptr<TComponentEditor> GetComponentEditor(TComponent* component, IDesigner* designer);

// componentClass nullptr: any class; propertyName empty: any property of
// the type.
void RegisterPropertyEditor(const TTypeInfo* propertyType, const TClassInfo* componentClass,
                            const std::string& propertyName, TPropertyEditorFactory editor);
// The editor for prop of components (which all have it).
std::unique_ptr<TPropertyEditor> GetPropertyEditor(IDesigner* designer, std::vector<TPersistent*> components,
                                                   const TPropInfo* prop);

// Forgets every registration (for tests that register their own).
void ClearDesignRegistries();

}  // namespace vx
