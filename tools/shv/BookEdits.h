#pragma once

#include "catalogue/BookRecord.h"
#include "catalogue/Result.h"
#include "tools/shv/BookValues.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace shv::tool {

// The --set values of one command: each parsed, none naming a field twice or a field the
// command sets itself (`setByCommand`, with the reason given as `why`).
catalogue::Result<std::vector<BookAssignment>>
parseBookEdits(const std::vector<std::string>& texts, std::span<const std::uint16_t> setByCommand,
               const std::string& why);

// Applies them in order; the first refused value stops and is reported, and the record is
// then as it was before.
catalogue::Outcome applyBookEdits(catalogue::BookRecord& record,
                                  const std::vector<BookAssignment>& edits);

// Whether the edits name a field.
bool editsField(const std::vector<BookAssignment>& edits, std::uint16_t field);

} // namespace shv::tool
