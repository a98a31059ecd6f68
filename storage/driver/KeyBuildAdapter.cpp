#include "storage/driver/KeyBuildAdapter.h"

namespace shv::storage {

bool keyBuildAvailable() {
    return false;
}

Status buildKeys(KeyedTable& table, DeclaredFile& file, const BuildRequest& request,
                 bool fullBuild) {
    (void)table;
    (void)file;
    (void)request;
    (void)fullBuild;
    return Status::failure(error::kUnsupportedFunction);
}

} // namespace shv::storage
