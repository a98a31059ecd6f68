/*
 * Hashes a row by walking the book columns in order, taking each value's text or number according
 * to the column's kind.
 */
#include "bench/RowDigest.h"

namespace shv::bench {

std::uint64_t rowHash(const ColumnValues& values) {
    const auto& columns = bookColumns();
    RowHash hash;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        if (columns[i].kind == ColumnKind::Text) {
            hash.text(values[i].text);
        } else {
            hash.number(values[i].number);
        }
    }
    return hash.value();
}

} // namespace shv::bench
