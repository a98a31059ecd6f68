#pragma once

#include "catalogue/BookTable.h"
#include "reports/view/ViewValue.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace shv::reports {

// The names a filter expression may use, made known for the duration of one report run: the
// fields of a record buffer under their labels ("MOV:TITLE", any case) and program variables
// under names of their own ("RangeLow", any case). The scope refers to the buffer and the
// variables; they must outlive it. Nothing leaves the scope when the run discards it.
class BindingScope {
public:
    // Makes the fields of a record buffer known under "PREFIX:NAME".
    void bindRecord(const catalogue::BookTableDeclaration& table,
                    std::span<const std::uint8_t> record);
    // Makes a text variable known under a name; a later binding of the same name wins.
    void bindText(std::string_view name, const std::string* variable);

    // A reference to a bound name, found once when an expression is prepared.
    struct Name {
        enum class Source { Field, Variable };
        Source source = Source::Field;
        std::size_t index = 0; // field number or variable slot
    };
    std::optional<Name> find(std::string_view name) const;

    // The current value of a bound name (the buffer's field as it is now).
    ViewValue value(const Name& name) const;

private:
    struct Variable {
        std::string upperName;
        const std::string* text;
    };
    const catalogue::BookTableDeclaration* table_ = nullptr;
    std::span<const std::uint8_t> record_;
    std::vector<Variable> variables_;
};

} // namespace shv::reports
