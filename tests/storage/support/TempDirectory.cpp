/*
 * Creates a uniquely named directory under the system's temporary directory and, on destruction,
 * restores owner permissions before deleting the tree. A failed creation throws, so no destructor
 * runs for it.
 */
#include "tests/storage/support/TempDirectory.h"

#include <cstdlib>
#include <stdexcept>
#include <sys/stat.h>
#include <vector>

namespace shv::storage::os::test {

TempDirectory::TempDirectory() {
    std::string pattern = (std::filesystem::temp_directory_path() / "shv-test-XXXXXX").string();
    // mkdtemp overwrites the six X characters in place, so it needs a writable copy that ends in a
    // zero byte.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (::mkdtemp(buffer.data()) == nullptr) {
        throw std::runtime_error("cannot make a temporary directory");
    }
    path_ = buffer.data();
}

TempDirectory::~TempDirectory() {
    std::error_code ignored;
    // A test may have taken the permissions away; give them back so everything can go.
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
    // The top directory must be readable by now, because the iterator opens it on construction.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(path_, ignored)) {
        std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ignored);
    }
    std::filesystem::remove_all(path_, ignored);
}

} // namespace shv::storage::os::test
