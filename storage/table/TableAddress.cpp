/*
 * Turns address text into an absolute file path and an upper-case table name. parseTableAddress
 * finds the separator with the context's directory test, then completes the path and maps the name
 * through the context's upper-case table. The result is built apart and assigned last, so a
 * failure leaves the caller's address unchanged.
 */
#include "storage/table/TableAddress.h"

#include "storage/table/AsciiCase.h"
#include "storage/table/Blanks.h"

#include <filesystem>
#include <system_error>

namespace shv::storage {
namespace {

namespace fs = std::filesystem;

std::string absoluteFrom(const std::string& currentDirectory, std::string_view path) {
    const fs::path given{std::string(path)};
    if (given.is_absolute())
        return given.lexically_normal().string();
    // Normalizing works on the text alone: a/../b becomes b without a look at the file system.
    return (fs::path(currentDirectory) / given).lexically_normal().string();
}

std::string withExtension(std::string path) {
    // Only the last path part is searched, so data.d/movies becomes data.d/movies.shv, while a
    // name that merely ends in a period is left alone.
    const std::string fileName = fs::path(path).filename().string();
    if (fileName.find('.') == std::string::npos)
        path += kDefaultExtension;
    return path;
}

} // namespace

UpperCaseTable defaultUpperCaseTable() {
    UpperCaseTable table{};
    for (std::size_t c = 0; c < table.size(); ++c)
        table[c] = static_cast<std::uint8_t>(upperAscii(static_cast<char>(c)));
    return table;
}

UpperCaseTable upperCaseTableFrom(std::span<const std::uint8_t, 256> caseTable,
                                  std::span<const std::uint8_t, 256> classes) {
    constexpr std::uint8_t kLowerCaseLetter = 0x02;
    UpperCaseTable table{};
    // The class test comes first, so a case-table entry for any other character is ignored and
    // that character maps to itself.
    for (std::size_t c = 0; c < table.size(); ++c)
        table[c] = (classes[c] & kLowerCaseLetter) ? caseTable[c] : static_cast<std::uint8_t>(c);
    return table;
}

TableAddressContext TableAddressContext::system() {
    TableAddressContext context;
    // The error_code overloads report failure without throwing. If the current directory cannot be
    // read it stays empty, and relative paths then remain relative.
    std::error_code failure;
    const fs::path current = fs::current_path(failure);
    context.currentDirectory = failure ? std::string() : current.string();
    context.isDirectory = [](const std::string& path) {
        std::error_code ignored;
        return fs::is_directory(fs::path(path), ignored);
    };
    return context;
}

std::string TableAddress::fullName() const {
    if (unnamed())
        return path;
    return path + std::string(kTableSeparator) + name;
}

Status parseTableAddress(std::string_view text, const TableAddressContext& context,
                         TableAddress& address) {
    const Status invalid = Status::failure(error::kInvalidFilename);
    text = withoutTrailingBlanks(text);
    if (text.empty())
        return invalid;

    std::string_view path = text;
    std::string_view name = kUnnamedTable;
    // For data\!x\movies\!Titles, where data is a directory and data\!x\movies is not, the first
    // separator is passed over and the second splits off Titles. With no isDirectory function the
    // first separator is taken.
    for (std::size_t at = text.find(kTableSeparator); at != std::string_view::npos;
         at = text.find(kTableSeparator, at + 1)) {
        const std::string_view before = text.substr(0, at);
        if (before.empty() || !context.isDirectory ||
            !context.isDirectory(absoluteFrom(context.currentDirectory, before))) {
            path = before;
            name = text.substr(at + kTableSeparator.size());
            break;
        }
    }
    if (path.empty() || name.empty())
        return invalid;

    TableAddress parsed;
    parsed.path = withExtension(absoluteFrom(context.currentDirectory, path));
    parsed.name.reserve(name.size());
    // The cast to unsigned matters: a char above 127 may be negative and would index outside the
    // table.
    for (char c : name)
        parsed.name.push_back(static_cast<char>(context.upperCase[static_cast<std::uint8_t>(c)]));
    address = std::move(parsed);
    return Status::success();
}

} // namespace shv::storage
