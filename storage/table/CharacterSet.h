#pragma once

#include <cstdint>
#include <span>

namespace shv::storage {

// Conversion between the program's character set (Windows-1252) and the OEM character set of
// OEM tables. Both directions are byte-for-byte table lookups over the whole buffer.
void programToOem(std::span<std::uint8_t> bytes);
void oemToProgram(std::span<std::uint8_t> bytes);
std::uint8_t programToOem(std::uint8_t byte);
std::uint8_t oemToProgram(std::uint8_t byte);

} // namespace shv::storage
