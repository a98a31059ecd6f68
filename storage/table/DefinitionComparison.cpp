/*
 * Decides whether a declared table matches a stored one by comparing fields, memos and keys
 * position by position. The same fields in another order are therefore a mismatch, and every
 * difference gives the same error.
 */
#include "storage/table/DefinitionComparison.h"

#include "storage/table/KeyFlags.h"

namespace shv::storage {
namespace {

bool sameLayout(const StoredField& a, const StoredField& b) {
    return a.type == b.type && a.offset == b.offset && a.elements == b.elements &&
           a.totalSize == b.totalSize && a.overlay == b.overlay && a.fieldNumber == b.fieldNumber;
}

bool sameSize(const StoredMemo& a, const StoredMemo& b) {
    // One BLOB side is enough to ignore the sizes; whether the other side is a BLOB too is not
    // checked here.
    return a.isBlob() || b.isBlob() || a.size == b.size;
}

bool sameKey(const StoredKey& a, const StoredKey& b) {
    // The complement is computed as int, so the cast brings the mask back to the width of the
    // flags.
    constexpr auto kCompared = static_cast<std::uint8_t>(~keyflag::kPrimary);
    return (a.flags & kCompared) == (b.flags & kCompared) && a.components == b.components;
}

} // namespace

Status compareDefinitions(const StoredDefinition& declared, const StoredDefinition& stored) {
    const Status mismatch = Status::failure(error::kInvalidRecordDeclaration);
    // Equal counts must be established first, since the loops below index both sides with one
    // index.
    if (declared.version != stored.version || declared.recordLength != stored.recordLength ||
        declared.fields.size() != stored.fields.size() ||
        declared.memos.size() != stored.memos.size() || declared.keys.size() != stored.keys.size())
        return mismatch;
    for (std::size_t i = 0; i < declared.fields.size(); ++i)
        if (!sameLayout(declared.fields[i], stored.fields[i]))
            return mismatch;
    for (std::size_t i = 0; i < declared.memos.size(); ++i)
        if (!sameSize(declared.memos[i], stored.memos[i]))
            return mismatch;
    for (std::size_t i = 0; i < declared.keys.size(); ++i)
        if (!sameKey(declared.keys[i], stored.keys[i]))
            return mismatch;
    return Status::success();
}

} // namespace shv::storage
