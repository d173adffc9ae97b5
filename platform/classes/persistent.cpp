/*
 * Copies state by double dispatch: Assign hands over to the source's AssignTo, and when neither
 * class overrides its half, the destination raises EConvertError naming both classes.
 */
#include "platform/classes/persistent.h"

#include "platform/classes/typinfo.h"

namespace vx {

void TPersistent::Assign(const TPersistent* source) {
    if (source) {
        source->AssignTo(this);
        return;
    }
    AssignError(nullptr);
}

void TPersistent::AssignTo(TPersistent* dest) const { dest->AssignError(this); }

void TPersistent::AssignError(const TPersistent* source) const {
    const std::string sourceName = source ? source->ClassName() : std::string("nil");
    throw EConvertError("Cannot assign a " + sourceName + " to a " + ClassName());
}

TPersistent* TPersistent::GetOwner() const { return nullptr; }

std::string TPersistent::GetNamePath() const {
    std::string result = ClassName();
    // Recurses up the owners: a TItem whose owner's path is "A" gives "A.TItem", and an empty
    // owner path adds no leading dot.
    if (const TPersistent* owner = GetOwner()) {
        const std::string ownerPath = owner->GetNamePath();
        if (!ownerPath.empty()) result = ownerPath + "." + result;
    }
    return result;
}

void TPersistent::DefineProperties(TFiler&) {}

VX_PUBLISHED(TPersistent, TObject) {}

}  // namespace vx
