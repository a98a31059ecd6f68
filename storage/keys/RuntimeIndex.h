#pragma once

#include "storage/Status.h"
#include "storage/keys/KeyBuild.h"
#include "storage/keys/KeyDescription.h"
#include "storage/keys/KeyEntrySource.h"
#include "storage/table/StoredDefinition.h"
#include "storage/table/TableDeclaration.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <span>
#include <string_view>
#include <vector>

namespace shv::storage {

// The key description of a run-time index: the key's stored flags (bit 6 set, no components)
// with the components its component text names (IndexComponentText.h). An unknown field or an
// empty component is error 76; an array field is error 75. `description` is only written on
// success. The first form reads the names against the declared fields (label and external
// name), the second against a stored definition's.
Status describeRuntimeKey(std::uint8_t flags, std::string_view componentText,
                          const TableDeclaration& layout, KeyDescription& description);
Status describeRuntimeKey(std::uint8_t flags, std::string_view componentText,
                          const StoredDefinition& definition, KeyDescription& description);

// A run-time index: the entries of one key held in memory only, never written to the file (its
// bookkeeping entry stays 0 and 0). Entries have the layout of stored key entries, so the
// searches of KeyEntrySource and the search keys of KeySearch.h work on it as on the tree.
// It is empty and not built until build() succeeds; the driver answers error 46 for an index
// that is not built, and drops the index when the table is closed.
class RuntimeIndex final : public KeyEntrySource {
public:
    // Reads every data row of the table in record-id order into the context's row buffer (OEM
    // conversion as for a read), leaves out the rows the context's filter excludes and those an
    // optional key leaves out, and holds one entry per remaining row. For a key without
    // duplicates a later row with the value of an earlier one gets no entry and the build
    // fails with error 40. Cancelling from the progress callback is error 93. The index is
    // built only on success; on any failure it is left empty and not built. The file must be
    // in an operation (reading is enough); nothing in it changes.
    Status build(BuildContext& context, std::uint8_t keyNumber, KeyDescription description);
    // Empty and not built again (the table is closed, or the index is about to be redefined).
    void clear();

    bool built() const { return built_; }
    std::size_t size() const { return entries_.size(); }
    std::uint8_t keyNumber() const { return keyNumber_; }
    const KeyDescription& description() const { return description_; }

    // KeyEntrySource
    Status find(Key key, std::optional<Entry>& entry) override;
    Status firstAfter(Key key, std::optional<Entry>& entry) override;
    Status lastBefore(Key key, std::optional<Entry>& entry) override;
    Status firstAtOrAfter(Key key, std::optional<Entry>& entry) override;
    Status firstWithPrefix(Key prefix, std::optional<Entry>& entry) override;
    Status lastWithPrefix(Key prefix, std::optional<Entry>& entry) override;

private:
    // Key parts in entry order (unsigned bytes, shorter first on a common prefix).
    struct KeyOrder {
        using is_transparent = void;
        bool operator()(std::span<const std::uint8_t> a, std::span<const std::uint8_t> b) const;
        bool operator()(const std::vector<std::uint8_t>& a,
                        const std::vector<std::uint8_t>& b) const;
        bool operator()(const std::vector<std::uint8_t>& a, std::span<const std::uint8_t> b) const;
        bool operator()(std::span<const std::uint8_t> a, const std::vector<std::uint8_t>& b) const;
    };
    using Entries = std::map<std::vector<std::uint8_t>, std::vector<std::uint8_t>, KeyOrder>;

    static void copyOut(Entries::const_iterator at, std::optional<Entry>& entry);

    Entries entries_;
    KeyDescription description_;
    std::uint8_t keyNumber_ = 0;
    bool built_ = false;
};

} // namespace shv::storage
