#pragma once

#include <string>

#include "platform/rtl/exceptions.h"
#include "platform/rtl/object.h"

namespace vx {

class TFiler;

// An object whose state can be copied (Assign) and written to and read from
// form streams (its published properties, see typinfo.h, and the extra
// properties it defines in DefineProperties).
class TPersistent : public TObject {
public:
    TPersistent() = default;
    TPersistent(const TPersistent&) = delete;
    TPersistent& operator=(const TPersistent&) = delete;
    ~TPersistent() override = default;

    // Copies source's state into this object. The base asks source to
    // AssignTo this object; a source nobody knows how to copy raises
    // EConvertError "Cannot assign a TSource to a TDest" (a nil source
    // names "nil").
    virtual void Assign(const TPersistent* source);

    // The object that owns this one (a collection's owner, an item's
    // collection, a component's owner); nullptr when none.
    virtual TPersistent* GetOwner() const;

    // The dotted path by which the designer names this object
    // ("DBGridVX1.Columns[0]"); the base gives the class name.
    virtual std::string GetNamePath() const;

    // Adds extra properties to what form streams read and write beside the
    // published ones (TFiler::DefineProperty). The base defines none.
    virtual void DefineProperties(TFiler& filer);

protected:
    // Copies this object's state into dest. The base raises the conversion
    // error of Assign.
    virtual void AssignTo(TPersistent* dest) const;

private:
    [[noreturn]] void AssignError(const TPersistent* source) const;
};

}  // namespace vx
