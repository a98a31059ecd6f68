/*
 * Turns a BUILD request into calls of the key builder for one keyed table. buildKeys gathers the
 * table's parts in a BuildContext, adds progress reports if both a callback and a step are given,
 * checks the key number, and then builds all keys, one key or a run-time index.
 */
#include "storage/driver/KeyBuildAdapter.h"

#include "storage/keys/KeyBuild.h"
#include "storage/keys/RuntimeIndex.h"

namespace shv::storage {

Status buildKeys(KeyedTable& table, DeclaredFile& file, const BuildRequest& request, bool fullBuild,
                 const std::function<bool()>& cancel) {
    BuildContext context(*table.file, table.tableId, table.stored, table.keys, table.collation,
                         table.oem, file.record);
    context.fullBuild = fullBuild;
    if (request.progress && table.progressStep > 0) {
        context.progressStep = table.progressStep;
        context.progress = [&](const BuildProgress& progress) {
            // Asked before the callback and again after it, since a cancel may arrive while the
            // callback runs.
            if (cancel && cancel()) {
                return false;
            }
            const bool goOn =
                request.progress(progress.keyNumber, static_cast<int>(progress.percent));
            return goOn && !(cancel && cancel());
        };
    }
    const bool keyGiven = request.form != BuildRequest::Form::All;
    // For Form::All the key is normally -1 and the cast wraps to a huge number, which is harmless
    // because keyGiven is false and the value goes unused.
    const auto key = static_cast<std::size_t>(request.key);
    if (keyGiven && (request.key < 0 || key >= table.keys.size())) {
        return Status::failure(error::kInvalidRecordDeclaration);
    }
    switch (request.form) {
    case BuildRequest::Form::All:
        return buildAllKeys(context);
    case BuildRequest::Form::OneKey:
        if (table.keys[key].runtimeIndex()) {
            return Status::failure(error::kInvalidIndexString); // its components are missing
        }
        return buildKey(context, static_cast<std::uint8_t>(key));
    case BuildRequest::Form::RuntimeIndex: {
        if (!table.keys[key].runtimeIndex() || !table.runtimeIndexes[key]) {
            return Status::failure(error::kInvalidIndexString);
        }
        KeyDescription description;
        // Described before the old index is cleared, so bad component text leaves that index
        // untouched.
        if (Status s = describeRuntimeKey(table.keys[key].flags, request.components,
                                          table.usedLayout, description);
            !s) {
            return s;
        }
        context.filter = request.filter;
        RuntimeIndex& index = *table.runtimeIndexes[key];
        index.clear();
        if (Status s = index.build(context, static_cast<std::uint8_t>(key), description); !s) {
            return s;
        }
        // Stored only after a successful build, so that the table's key matches the index just
        // built.
        table.keys[key] = index.description();
        return Status::success();
    }
    }
    return Status::failure(error::kUnsupportedFunction);
}

} // namespace shv::storage
