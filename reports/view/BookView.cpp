/*
 * Walks the book table in one order and delivers the rows that pass a filter. setOrder() and
 * setFilter() come first, then open(), then next() until it returns a failure. Once either setter
 * has refused its argument, open() fails for the rest of the view's life. open() also records the
 * id of the first row in file order, and next() passes over that row wherever the chosen key puts
 * it.
 */
#include "reports/view/BookView.h"

#include "catalogue/BookTable.h"

namespace shv::reports {

BookView::BookView(storage::FileInterface& files, storage::DeclaredFile& table)
    : files_(files), table_(table) {}

catalogue::Outcome BookView::setOrder(std::string_view keyLabel) {
    if (keyLabel.empty()) {
        key_ = storage::kFileOrder;
        return catalogue::Outcome::success();
    }
    const std::string wanted = upperText(keyLabel);
    for (std::size_t key = 0; key < catalogue::kReelvarium.keys.size(); ++key) {
        if (upperText(catalogue::kReelvarium.keyLabel(key)) == wanted) {
            key_ = static_cast<int>(key);
            return catalogue::Outcome::success();
        }
    }
    refused_ = true;
    return catalogue::Outcome::failure("no key " + std::string(keyLabel));
}

catalogue::Outcome BookView::setFilter(std::string_view filterText, const BindingScope& scope) {
    auto prepared = ViewFilter::prepare(filterText, scope);
    if (!prepared.ok()) {
        refused_ = true;
        filter_.reset();
        return prepared.outcome();
    }
    filter_ = std::move(prepared.value());
    // Only the address is kept, so the scope must outlive the walk.
    scope_ = &scope;
    return catalogue::Outcome::success();
}

storage::Status BookView::open() {
    open_ = false;
    if (refused_) {
        return storage::Status::failure(storage::error::kInvalidRecordDeclaration);
    }
    // The header record: the first row in record order.
    headerRecord_.reset();
    // The table is positioned twice: here in file order to find the header row, and again below
    // because reading that row has moved the position.
    if (auto s = files_.set(table_); !s) {
        return s;
    }
    if (auto s = files_.next(table_); s.ok()) {
        std::uint32_t recordId = 0;
        if (auto p = files_.pointer(table_, storage::kFileOrder, recordId); !p) {
            return p;
        }
        headerRecord_ = recordId;
    } else if (s.error != storage::error::kRecordNotAvailable) {
        // An empty table does not end here: it leaves headerRecord_ unset and still opens.
        return s;
    }
    storage::SetRequest request;
    if (key_ != storage::kFileOrder) {
        request.form = storage::SetRequest::Form::KeyOrder;
        request.key = key_;
    }
    if (auto s = files_.set(table_, request); !s) {
        return s;
    }
    open_ = true;
    return storage::Status::success();
}

storage::Status BookView::next() {
    if (!open_) {
        // A view that could not be set up delivers nothing.
        return storage::Status::failure(storage::error::kRecordNotAvailable);
    }
    for (;;) {
        if (auto s = files_.next(table_); !s) {
            return s;
        }
        if (headerRecord_) {
            std::uint32_t recordId = 0;
            if (auto p = files_.pointer(table_, key_, recordId); !p) {
                return p;
            }
            if (recordId == *headerRecord_) {
                continue;
            }
        }
        // The scope reads the table's buffer, so the test must follow the read; a row that fails
        // it sends the loop on to the next.
        if (!filter_ || scope_ == nullptr || filter_->passes(*scope_)) {
            return storage::Status::success();
        }
    }
}

void BookView::close() {
    open_ = false;
}

} // namespace shv::reports
