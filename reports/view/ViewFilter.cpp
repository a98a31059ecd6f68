/*
 * Parses a filter expression into a flat vector of nodes and evaluates that tree against the
 * current values of a scope. prepare() checks the length and runs a parser that writes straight
 * into the new filter. Children are added before their parent, so a node's left and right are
 * smaller indexes than its own, and root_ is set only when the whole text has been read. passes()
 * then evaluates from the root for each row. Names are stored as indexes into the scope, so
 * passes() needs the scope given to prepare() or one with the same bindings.
 */
#include "reports/view/ViewFilter.h"

#include <cctype>
#include <string>

namespace shv::reports {

namespace {

bool isNameStart(char c) {
    return std::isalpha(static_cast<unsigned char>(c)) != 0 || c == '_';
}
// The colon may continue a word but not start one, which keeps a label such as MOV:TITLE in one
// piece.
bool isNamePart(char c) {
    return isNameStart(c) || std::isdigit(static_cast<unsigned char>(c)) != 0 || c == ':';
}
bool isDigit(char c) {
    return std::isdigit(static_cast<unsigned char>(c)) != 0;
}

// Only the word is folded to upper case, so the keyword must be passed in capitals.
bool sameWord(std::string_view word, std::string_view keyword) {
    return upperText(word) == keyword;
}

// A text is true as soon as it holds one character other than a space, so the text '0' is true
// while the number 0 is false.
bool isTrue(const ViewValue& value) {
    if (value.kind == ViewValue::Kind::Number) {
        return !value.number.isZero();
    }
    return value.text.find_first_not_of(' ') != std::string::npos;
}

ViewValue truth(bool value) {
    return ViewValue::ofNumber(catalogue::Decimal::fromUnits(value ? 1 : 0, 0).value());
}

} // namespace

// Recursive descent over the text, one token of look-ahead; every failure names its position.
class FilterParser {
public:
    FilterParser(std::string_view text, const BindingScope& scope, ViewFilter& filter)
        : text_(text), scope_(scope), filter_(filter) {}

    catalogue::Outcome parseWhole() {
        skipBlanks();
        if (at_ == text_.size()) {
            // root_ stays at -1 here, which passes() takes as letting every row through.
            return catalogue::Outcome::success(); // the empty filter
        }
        std::int32_t root = -1;
        if (auto outcome = parseFilter(0, root); !outcome.ok()) {
            return outcome;
        }
        skipBlanks();
        if (at_ != text_.size()) {
            // Text left over means the grammar stopped early. A comparison takes one operator, so
            // "1 < 2 < 3" ends after the 2 and is refused at position 7, the second "<".
            return fault("unexpected text");
        }
        filter_.root_ = root;
        return catalogue::Outcome::success();
    }

private:
    using Node = ViewFilter::Node;
    using Outcome = catalogue::Outcome;

    // at_ counts from 0 and the message from 1. The message points at the current place, so
    // callers that have already read past a faulty word or number set at_ back first.
    Outcome fault(std::string_view what) const {
        return Outcome::failure(std::string(what) + " at position " + std::to_string(at_ + 1));
    }

    void skipBlanks() {
        while (at_ < text_.size() && (text_[at_] == ' ' || text_[at_] == '\t' ||
                                      text_[at_] == '\r' || text_[at_] == '\n')) {
            ++at_;
        }
    }

    // Hands out an index and not a pointer, because a later push_back may move the nodes.
    std::int32_t add(Node node) {
        filter_.nodes_.push_back(std::move(node));
        return static_cast<std::int32_t>(filter_.nodes_.size() - 1);
    }

    // The word at the current position (letters, digits, '_' and ':'), not consumed.
    std::string_view peekWord() const {
        if (at_ >= text_.size() || !isNameStart(text_[at_])) {
            return {};
        }
        std::size_t end = at_;
        while (end < text_.size() && isNamePart(text_[end])) {
            ++end;
        }
        return text_.substr(at_, end - at_);
    }

    Outcome parseFilter(int depth, std::int32_t& result) {
        // Only parseBracketed() raises the depth, for plain brackets and for UPPER alike. The
        // outermost filter has depth 0, so 64 nested brackets are accepted and the 65th is
        // refused; this bounds the parser's recursion.
        if (depth > ViewFilter::kMaxDepth) {
            return fault("brackets nested too deeply");
        }
        if (auto outcome = parseComparison(depth, result); !outcome.ok()) {
            return outcome;
        }
        for (;;) {
            skipBlanks();
            const std::string_view word = peekWord();
            // peekWord() returns the longest word, so ANDY is not taken for AND. Any other word is
            // left unread for the caller, which expects a closing bracket or the end of the text.
            if (!sameWord(word, "AND")) {
                return Outcome::success();
            }
            at_ += word.size();
            std::int32_t right = -1;
            if (auto outcome = parseComparison(depth, right); !outcome.ok()) {
                return outcome;
            }
            Node node;
            node.kind = Node::Kind::And;
            node.left = result;
            node.right = right;
            // The new node becomes the left side of the next AND, so "a AND b AND c" is grouped as
            // (a AND b) AND c.
            result = add(std::move(node));
        }
    }

    bool readOperator(Node::Op& op) {
        skipBlanks();
        const std::string_view rest = text_.substr(at_);
        struct Spelling {
            std::string_view text;
            Node::Op op;
        };
        // Two-character operators first, so that "<=" is not read as "<".
        static constexpr Spelling kOperators[] = {
            {"<>", Node::Op::NotEqual},    {">=", Node::Op::GreaterOrEqual},
            {"<=", Node::Op::LessOrEqual}, {"=", Node::Op::Equal},
            {"<", Node::Op::Less},         {">", Node::Op::Greater},
        };
        for (const Spelling& spelling : kOperators) {
            if (rest.starts_with(spelling.text)) {
                at_ += spelling.text.size();
                op = spelling.op;
                return true;
            }
        }
        return false;
    }

    Outcome parseComparison(int depth, std::int32_t& result) {
        if (auto outcome = parseOperand(depth, result); !outcome.ok()) {
            return outcome;
        }
        Node node;
        node.kind = Node::Kind::Compare;
        // Without an operator the operand itself is the result and the prepared node is dropped;
        // this lets a bracketed filter or a bare name stand as a condition.
        if (!readOperator(node.op)) {
            return Outcome::success();
        }
        std::int32_t right = -1;
        if (auto outcome = parseOperand(depth, right); !outcome.ok()) {
            return outcome;
        }
        node.left = result;
        node.right = right;
        result = add(std::move(node));
        return Outcome::success();
    }

    Outcome expect(char c) {
        skipBlanks();
        if (at_ >= text_.size() || text_[at_] != c) {
            return fault(std::string("'") + c + "' expected");
        }
        ++at_;
        return Outcome::success();
    }

    Outcome parseBracketed(int depth, std::int32_t& result) {
        if (auto outcome = expect('('); !outcome.ok()) {
            return outcome;
        }
        if (auto outcome = parseFilter(depth + 1, result); !outcome.ok()) {
            return outcome;
        }
        return expect(')');
    }

    Outcome parseText(std::int32_t& result) {
        ++at_; // the opening quote
        std::string value;
        for (;;) {
            if (at_ >= text_.size()) {
                return fault("unterminated text");
            }
            const char c = text_[at_++];
            if (c == '\'') {
                // A quote followed by another adds one quote and reading goes on; a quote followed
                // by anything else closes the text. In 'O''Brien' the pair in the middle gives
                // O'Brien and the last quote ends it.
                if (at_ < text_.size() && text_[at_] == '\'') {
                    value.push_back('\'');
                    ++at_;
                    continue;
                }
                break;
            }
            value.push_back(c);
        }
        Node node;
        node.kind = Node::Kind::Text;
        node.literal = ViewValue::ofText(value);
        result = add(std::move(node));
        return Outcome::success();
    }

    Outcome parseNumber(std::int32_t& result) {
        const std::size_t start = at_;
        // Digits and points are gathered without checking their order; Decimal::parse() judges the
        // whole piece. No sign is accepted, so "-5" fails in parseOperand() with "value expected".
        while (at_ < text_.size() && (isDigit(text_[at_]) || text_[at_] == '.')) {
            ++at_;
        }
        const auto number = catalogue::Decimal::parse(text_.substr(start, at_ - start));
        if (!number.ok()) {
            at_ = start;
            return fault("bad number");
        }
        Node node;
        node.kind = Node::Kind::Number;
        node.literal = ViewValue::ofNumber(number.value());
        result = add(std::move(node));
        return Outcome::success();
    }

    Outcome parseOperand(int depth, std::int32_t& result) {
        skipBlanks();
        if (at_ >= text_.size()) {
            return fault("value expected");
        }
        const char c = text_[at_];
        if (c == '\'') {
            return parseText(result);
        }
        if (isDigit(c) || c == '.') {
            return parseNumber(result);
        }
        if (c == '(') {
            return parseBracketed(depth, result);
        }
        const std::string_view word = peekWord();
        if (word.empty()) {
            return fault("value expected");
        }
        // Without this test a misplaced AND would be looked up as a name and could be reported as
        // unknown.
        if (sameWord(word, "AND")) {
            return fault("value expected");
        }
        const std::size_t wordStart = at_;
        at_ += word.size();
        skipBlanks();
        // A bracket after the word, even with blanks between, makes it a function call. UPPER
        // without a bracket is looked up like any other name.
        if (at_ < text_.size() && text_[at_] == '(') {
            if (!sameWord(word, "UPPER")) {
                at_ = wordStart;
                return fault("unknown function '" + std::string(word) + "'");
            }
            std::int32_t argument = -1;
            if (auto outcome = parseBracketed(depth, argument); !outcome.ok()) {
                return outcome;
            }
            Node node;
            node.kind = Node::Kind::Upper;
            node.left = argument;
            result = add(std::move(node));
            return Outcome::success();
        }
        // Looked up once, at parse time; evaluation uses the stored index and does no text search.
        const auto name = scope_.find(word);
        if (!name) {
            at_ = wordStart;
            return fault("unknown name '" + std::string(word) + "'");
        }
        Node node;
        node.kind = Node::Kind::Name;
        node.name = *name;
        result = add(std::move(node));
        return Outcome::success();
    }

    std::string_view text_;
    const BindingScope& scope_;
    ViewFilter& filter_;
    std::size_t at_ = 0;
};

catalogue::Result<ViewFilter> ViewFilter::prepare(std::string_view text,
                                                  const BindingScope& scope) {
    // Checked before parsing, so the length also limits how many nodes can be built. A text of
    // exactly 4096 characters is accepted.
    if (text.size() > kMaxLength) {
        return catalogue::Result<ViewFilter>::failure("filter longer than " +
                                                      std::to_string(kMaxLength) + " characters");
    }
    ViewFilter filter;
    FilterParser parser(text, scope, filter);
    if (auto outcome = parser.parseWhole(); !outcome.ok()) {
        return catalogue::Result<ViewFilter>::failure(outcome);
    }
    return filter;
}

bool ViewFilter::passes(const BindingScope& scope) const {
    return root_ < 0 || isTrue(evaluate(root_, scope));
}

// Calls itself for the children of a node. The index must be a valid one, which is why passes()
// tests root_ for -1 first. A chain of ANDs leans to the left, so the recursion grows with their
// number as well as with the brackets.
ViewValue ViewFilter::evaluate(std::int32_t index, const BindingScope& scope) const {
    const Node& node = nodes_[static_cast<std::size_t>(index)];
    switch (node.kind) {
    case Node::Kind::Text:
    case Node::Kind::Number:
        return node.literal;
    case Node::Kind::Name:
        return scope.value(node.name);
    case Node::Kind::Upper:
        // The argument is turned into text first, so the result is a text even when the argument
        // is a number.
        return ViewValue::ofText(upperText(valueText(evaluate(node.left, scope))));
    case Node::Kind::And:
        // The right side is evaluated only when the left side is true.
        return truth(isTrue(evaluate(node.left, scope)) && isTrue(evaluate(node.right, scope)));
    case Node::Kind::Compare:
        break;
    }
    // Only Compare nodes get here. The sign of order carries the result: below zero when the left
    // side is smaller, 0 when both are equal, so "2 <= 3" is tested as order <= 0.
    const int order = compareValues(evaluate(node.left, scope), evaluate(node.right, scope));
    switch (node.op) {
    case Node::Op::Equal:
        return truth(order == 0);
    case Node::Op::NotEqual:
        return truth(order != 0);
    case Node::Op::GreaterOrEqual:
        return truth(order >= 0);
    case Node::Op::LessOrEqual:
        return truth(order <= 0);
    case Node::Op::Less:
        return truth(order < 0);
    case Node::Op::Greater:
        // Greater is answered by the return after the switch, which gives the function a value on
        // every path.
        break;
    }
    return truth(order > 0);
}

} // namespace shv::reports
