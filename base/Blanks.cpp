#include "base/Blanks.h"

#include <array>
#include <cstdint>
#include <cstring>

namespace shv::base {

std::string_view withoutBlanks(std::string_view text) {
    while (!text.empty() && text.front() == ' ') {
        text.remove_prefix(1);
    }
    return withoutTrailingBlanks(text);
}

std::string_view withoutTrailingBlanks(std::string_view text) {
    // A STRING value is mostly padding (a book's long notes fields above all, thousands of
    // blanks each), so the tail is compared with a block of blanks a block at a time, then a
    // word at a time, and only the last few bytes one by one.
    static constexpr std::array<char, 256> kBlankBlock = [] {
        std::array<char, 256> block{};
        block.fill(' ');
        return block;
    }();
    constexpr std::uint64_t kBlankWord = 0x2020202020202020ULL;
    std::size_t length = text.size();
    while (length >= kBlankBlock.size() &&
           std::memcmp(text.data() + length - kBlankBlock.size(), kBlankBlock.data(),
                       kBlankBlock.size()) == 0) {
        length -= kBlankBlock.size();
    }
    while (length >= sizeof(kBlankWord)) {
        std::uint64_t word = 0;
        std::memcpy(&word, text.data() + length - sizeof(word), sizeof(word));
        if (word != kBlankWord) {
            break;
        }
        length -= sizeof(word);
    }
    while (length > 0 && text[length - 1] == ' ') {
        --length;
    }
    return text.substr(0, length);
}

} // namespace shv::base
