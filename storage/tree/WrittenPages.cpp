/*
 * Holds page images under one counter value: keep replaces the whole set, and take moves an image
 * out, so it is handed over once.
 */
#include "storage/tree/WrittenPages.h"

namespace shv::storage {

void WrittenPages::keep(std::uint32_t counter, Images images) {
    images_.clear();
    counter_ = counter;
    for (auto& [number, image] : images) {
        images_[number] = std::move(image);
    }
}

bool WrittenPages::take(std::int32_t number, std::size_t length, std::uint32_t counter,
                        std::vector<std::uint8_t>& image) {
    if (counter != counter_) {
        return false;
    }
    const auto kept = images_.find(number);
    // A length mismatch leaves the image kept for a later call.
    if (kept == images_.end() || kept->second.size() != length) {
        return false;
    }
    image = std::move(kept->second);
    images_.erase(kept);
    return true;
}

} // namespace shv::storage
