#pragma once

#include "storage/Status.h"
#include "tools/shv/Arguments.h"
#include "tools/shv/Console.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace shv::tool {

// Reports a usage error ("shv: put: --id needs a record id") and gives exit status 2.
int usageError(const Console& console, std::string_view command, const std::string& message);

// Reports a file that cannot be used ("shv: cannot open books.shv: File Not Found (2)") and
// gives exit status 2.
int fileError(const Console& console, const std::string& what, const storage::Status& status);

// A record id as typed: decimal digits, 1 to 4294967295.
std::optional<std::uint32_t> parseRecordId(std::string_view text);

// The record id given with --id: kExitOk with `recordId` set, else the usage error reported for
// `command` ("--id is missing", "'x' is no record id") and its exit status.
int recordIdOption(const ParsedArguments& arguments, const Console& console,
                   std::string_view command, std::uint32_t& recordId);

} // namespace shv::tool
