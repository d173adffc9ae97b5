/*
 * Raises the data layer's errors and maps each field type to the name that messages show.
 */
#include "platform/db/dbtypes.h"

namespace vx {

void DatabaseError(const std::string& message) { throw EDatabaseError(message); }

const char* FieldTypeName(TFieldType type) {
    switch (type) {
        case ftUnknown: return "Unknown";
        case ftString: return "String";
        case ftSmallint: return "Smallint";
        case ftInteger: return "Integer";
        case ftWord: return "Word";
        case ftBoolean: return "Boolean";
        case ftFloat: return "Float";
        case ftCurrency: return "Currency";
        case ftBCD: return "BCD";
        case ftDate: return "Date";
        case ftTime: return "Time";
        case ftDateTime: return "DateTime";
        case ftAutoInc: return "AutoInc";
        case ftBlob: return "Blob";
        case ftMemo: return "Memo";
        case ftGraphic: return "Graphic";
        case ftFmtMemo: return "FmtMemo";
        case ftLargeint: return "Largeint";
    }
    // The switch has no default, so a compiler that checks enum switches can point out a type
    // added without a name; a value outside the enumeration ends up here.
    return "Unknown";
}

}  // namespace vx
