#pragma once

#include "catalogue/Result.h"
#include "reports/view/BindingScope.h"
#include "reports/view/ViewFilter.h"
#include "storage/Status.h"
#include "storage/driver/FileInterface.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace shv::reports {

// A view over the book table of an open catalogue: its rows in the order of one key (or in
// record order), restricted by a filter expression over the book record's fields and the
// variables of a binding scope. The table's record buffer is the view's buffer: next() leaves
// the row it delivers there, where the scope reads the fields from.
//
// The catalogue's header record (the first row in record order) is never delivered: it is the
// file's own bookkeeping, not a book, whatever the filter says about it.
class BookView {
public:
    BookView(storage::FileInterface& files, storage::DeclaredFile& table);

    // The key by its label ("MOV:TITLEKEYKEY", any case); no label or an empty one means
    // record order. Refused for a label the book table does not have.
    catalogue::Outcome setOrder(std::string_view keyLabel);
    // The filter over the scope's names (empty text: every row). Refused for a filter that
    // cannot be parsed; the view then delivers nothing.
    catalogue::Outcome setFilter(std::string_view filterText, const BindingScope& scope);

    // Positions at the start of the order. Fails when the table cannot be positioned or its
    // first row cannot be found.
    storage::Status open();
    // Reads the next row that passes the filter into the buffer. Error 33 (record not
    // available) past the last row; any other error is a failure to read.
    storage::Status next();
    void close();

private:
    storage::FileInterface& files_;
    storage::DeclaredFile& table_;
    int key_ = storage::kFileOrder;
    std::optional<ViewFilter> filter_;
    const BindingScope* scope_ = nullptr;
    bool refused_ = false;
    bool open_ = false;
    std::optional<std::uint32_t> headerRecord_;
};

} // namespace shv::reports
