/*
 * Derives a conversion's target name from its source by text alone, without looking at the disk.
 */
#include "exchange/TargetName.h"

namespace shv::exchange {

std::string targetName(std::string_view source, std::string_view extension) {
    const std::size_t separator = source.find_last_of("/\\");
    const std::size_t nameStart = separator == std::string_view::npos ? 0 : separator + 1;
    const std::size_t period = source.find_last_of('.');
    std::string target;
    // In "a.b/Home" the period is at 1 and the name starts at 4, so the result is "a.b/Home.CSV".
    if (period != std::string_view::npos && period >= nameStart) {
        target = std::string(source.substr(0, period + 1));
    } else {
        target = std::string(source) + ".";
    }
    return target + std::string(extension);
}

} // namespace shv::exchange
