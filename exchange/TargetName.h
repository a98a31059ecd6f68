#pragma once

#include <string>
#include <string_view>

namespace shv::exchange {

// The name of the file a conversion makes from its source: the path up to and including the
// last period of the file name (the part after the last path separator, "/" or "\"), followed
// by `extension` ("CSV", "SHV"); periods in directory names play no part. A file name without a
// period gets a period and the extension appended ("Home" gives "Home.CSV").
std::string targetName(std::string_view source, std::string_view extension);

} // namespace shv::exchange
