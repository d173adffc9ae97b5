#pragma once

// The data access layer's texts that controls over datasets show.

#include "platform/rtl/resources.h"

namespace vx {

inline constexpr TResStringRec SDataSetClosed{"SDataSetClosed",
                                              "Cannot perform this operation on a closed dataset"};
inline constexpr TResStringRec SDeleteRecordQuestion{"SDeleteRecordQuestion", "Delete record?"};
inline constexpr TResStringRec SDeleteMultipleRecordsQuestion{"SDeleteMultipleRecordsQuestion",
                                                              "Delete all selected records?"};

}  // namespace vx
