#pragma once

#include "tools/shv/Console.h"
#include "tools/shv/Engine.h"

#include <cstdint>
#include <string>

namespace shv::tool {

// The frame of a command that changes one table in one transaction: open and begin, the
// command's own row operations, then commit and close. Each step that fails is reported as
// fileError does and gives its exit status; kExitOk when it went through. A change that fails
// between the two leaves nothing, since OpenTable rolls back what it did not commit.

// Opens the table in the catalogue's mode ("cannot open NAME") and begins the transaction
// ("cannot change NAME").
int beginChange(OpenTable& table, const std::string& name, const Console& console);

// beginChange, then reads the row with this record id into the record buffer ("cannot read " +
// `what`, which names the row in messages).
int beginRowChange(OpenTable& table, const std::string& name, std::uint32_t recordId,
                   const std::string& what, const Console& console);

// Commits the transaction (a failure reported as `failure`) and closes the table ("cannot close
// NAME").
int finishChange(OpenTable& table, const std::string& name, const std::string& failure,
                 const Console& console);

} // namespace shv::tool
