#pragma once

#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

namespace shv::storage {

// The page images the last commit of this process wrote, by page number: the committed bytes
// of those pages for as long as the file's commit counter is the one that commit gave it (any
// later commit, this process's or another's, and any recovery changes the counter). A commit's
// placement changes the child numbers of many index pages that the commit before changed too,
// and moves pages that it wrote; their images are taken from here instead of being read back.
class WrittenPages {
public:
    using Images = std::vector<std::pair<std::int32_t, std::vector<std::uint8_t>>>;

    // The images a commit wrote, standing for the committed file of `counter` from now on
    // (those of the commit before are dropped). A page named twice keeps its later image.
    void keep(std::uint32_t counter, Images images);
    // Hands the image of page `number` over to `image` (it is kept no longer) when it is kept
    // for the committed file of `counter` and is `length` bytes long. A page is read once a
    // commit: afterwards this commit holds it (changed, moved or in the cache), and should the
    // cache let it go again, it is read from the file.
    bool take(std::int32_t number, std::size_t length, std::uint32_t counter,
              std::vector<std::uint8_t>& image);
    void clear() { images_.clear(); }

private:
    std::uint32_t counter_ = 0;
    std::unordered_map<std::int32_t, std::vector<std::uint8_t>> images_;
};

} // namespace shv::storage
