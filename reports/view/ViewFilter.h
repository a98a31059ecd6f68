#pragma once

#include "catalogue/Result.h"
#include "reports/view/BindingScope.h"
#include "reports/view/ViewValue.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace shv::reports {

// A filter expression of the view service, parsed into a tree and evaluated against the names
// of a binding scope; it is never run as code. The language:
//
//   filter     := comparison { AND comparison }          (empty text: every row passes)
//   comparison := operand [ ( = | <> | >= | <= | < | > ) operand ]
//   operand    := 'text' | number | name | UPPER ( filter ) | ( filter )
//
// Keywords and names are matched without regard to case; a quote inside a text literal is
// written twice ('O''Brien'). Names are the labels and variable names of the scope
// (MOV:Title, RangeLow), resolved when the filter is prepared, so a filter that names
// something unknown is refused before the walk begins. A comparison yields 1 or 0; AND and the
// filter as a whole pass when their operands are true (a number other than zero, a text that
// is not blank).
class ViewFilter {
public:
    // The parsed filter, or why it cannot be parsed (with the position from 1 of the fault).
    static catalogue::Result<ViewFilter> prepare(std::string_view text, const BindingScope& scope);

    // Whether the scope's current values pass the filter.
    bool passes(const BindingScope& scope) const;

    // Limits that keep hostile input cheap: the text's length and the nesting of brackets.
    static constexpr std::size_t kMaxLength = 4096;
    static constexpr int kMaxDepth = 64;

    struct Node {
        enum class Kind { Text, Number, Name, Upper, Compare, And };
        enum class Op { Equal, NotEqual, GreaterOrEqual, LessOrEqual, Less, Greater };
        Kind kind = Kind::Text;
        Op op = Op::Equal;
        ViewValue literal;
        BindingScope::Name name;
        std::int32_t left = -1;
        std::int32_t right = -1;
    };

private:
    friend class FilterParser;
    ViewValue evaluate(std::int32_t node, const BindingScope& scope) const;

    std::vector<Node> nodes_;
    std::int32_t root_ = -1; // -1: the empty filter
};

} // namespace shv::reports
