#pragma once

#include "storage/Status.h"

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

namespace shv::storage {

// A table address: a file path, optionally followed by \! and the table's name within the file.

constexpr std::string_view kTableSeparator = "\\!";
constexpr std::string_view kUnnamedTable = "UNNAMED";
constexpr std::string_view kDefaultExtension = ".shv";

// Upper-case counterpart of every character, for table names.
using UpperCaseTable = std::array<std::uint8_t, 256>;
// The default: a-z become A-Z, every other character stays.
UpperCaseTable defaultUpperCaseTable();
// From a collation's case table and character classes: a character of class bit 1 (lower-case
// letter) becomes its case-table counterpart.
UpperCaseTable upperCaseTableFrom(std::span<const std::uint8_t, 256> caseTable,
                                  std::span<const std::uint8_t, 256> classes);

struct TableAddressContext {
    std::string currentDirectory;                        // for relative paths
    std::function<bool(const std::string&)> isDirectory; // an existing directory?
    UpperCaseTable upperCase = defaultUpperCaseTable();

    // The process's current directory and the file system's directory test.
    static TableAddressContext system();
};

struct TableAddress {
    std::string path; // absolute, with an extension
    std::string name; // upper case; "UNNAMED" when the address names none

    bool unnamed() const { return name == kUnnamedTable; }
    // The path, followed by \! and the name unless the table is UNNAMED.
    std::string fullName() const;
};

// Splits an address. Trailing blanks are removed first. The separator is the first \! whose
// text before it is not an existing directory (so \! inside a directory name stays part of the
// path); without one the whole text is the path and the table is UNNAMED. The name is
// upper-cased; the path is made absolute against the current directory and gets ".shv" when its
// file name part has no period (a period in a directory name does not count). An empty address,
// path or name is error 45 (Invalid Filename).
Status parseTableAddress(std::string_view text, const TableAddressContext& context,
                         TableAddress& address);

} // namespace shv::storage
