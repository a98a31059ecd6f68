/*
 * Converts memo bytes between the program's and the OEM character set unless the memo is binary;
 * the caller must already know that the table is OEM.
 */
#include "storage/table/MemoConversion.h"

#include "storage/table/CharacterSet.h"

namespace shv::storage {

bool memoIsConverted(const StoredMemo& memo) {
    return !memo.isBinary();
}

void convertMemoToOem(const StoredMemo& memo, std::span<std::uint8_t> bytes) {
    if (memoIsConverted(memo))
        programToOem(bytes);
}

void convertMemoFromOem(const StoredMemo& memo, std::span<std::uint8_t> bytes) {
    if (memoIsConverted(memo))
        oemToProgram(bytes);
}

} // namespace shv::storage
