/*
 * Attaches a program's record buffer to a declared file and resets its memo buffers to match the
 * declaration.
 */
#include "storage/driver/DeclaredFile.h"

namespace shv::storage {

void DeclaredFile::bind(std::span<std::uint8_t> buffer) {
    record = buffer;
    prepareMemos();
}

void DeclaredFile::prepareMemos() {
    memos.resize(declaration.memos.size());
    // resize() keeps buffers that already existed, so each one is reset here.
    for (std::size_t i = 0; i < memos.size(); ++i) {
        if (declaration.memos[i].blob) {
            memos[i].clear();
        } else {
            memos[i].assign(declaration.memos[i].size, ' ');
        }
    }
}

} // namespace shv::storage
