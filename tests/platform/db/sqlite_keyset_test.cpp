// Key encoding: the bookmark a scan writes in place into a reused string
// must equal the one encoded from scratch, whatever the string held.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/db/sqlite_keyset.h"

namespace vx {
namespace {

TSQLiteValue Text(const std::string& s, TSQLiteValueType type = svtText) {
    TSQLiteValue v;
    v.Type = type;
    v.Str = s;
    return v;
}

TSQLiteValue Real(double d) {
    TSQLiteValue v;
    v.Type = svtFloat;
    v.Float = d;
    return v;
}

TEST(SQLiteKeyEncoding, WritingInPlaceGivesTheSameBookmarkAsEncoding) {
    const std::vector<TSQLiteKey> keys = {
        {},
        {TSQLiteValue::FromInt(1)},
        {TSQLiteValue::FromInt(-1)},
        {TSQLiteValue{}},
        {Text(""), TSQLiteValue::FromInt(7)},
        {Real(0.25), Text("ab"), TSQLiteValue{}, TSQLiteValue::FromInt(INT64_MIN)},
        {Text(std::string("\x00\xff", 2), svtBlob)},
        // Longer than the in-place buffer: a long text, and many columns.
        {Text(std::string(100, 'x')), TSQLiteValue::FromInt(3)},
        {Text(std::string(45, 'y')), TSQLiteValue::FromInt(3)},
        std::vector<TSQLiteValue>(9, TSQLiteValue::FromInt(5)),
    };
    const std::vector<std::string> before = {"", "z", std::string(11, 'q'), std::string(200, 'w')};
    for (std::size_t k = 0; k < keys.size(); ++k) {
        SCOPED_TRACE(k);
        const std::string encoded = EncodeSQLiteKey(keys[k]);
        EXPECT_EQ(DecodeSQLiteKey(encoded), keys[k]);
        for (const std::string& held : before) {
            std::string out = held;
            AssignSQLiteKey(out, '\x05', keys[k]);
            EXPECT_EQ(out, "\x05" + encoded);
        }
    }
}

}  // namespace
}  // namespace vx
