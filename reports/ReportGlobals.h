#pragma once

#include <cstdint>

namespace shv::reports {

// The request handed to the procedure being started; a report run reads it and clears it.
inline std::int32_t GLOBALREQUEST = 0;
// The response left by the procedure that just returned: 1 completed, 2 cancelled.
inline std::int32_t GLOBALRESPONSE = 0;

constexpr std::int32_t kResponseCompleted = 1;
constexpr std::int32_t kResponseCancelled = 2;

// How many report runs use the catalogue file now (REELVARIUM.USED): the first opens the file,
// the last one to finish closes it.
struct CatalogueUsage {
    std::int32_t USED = 0;
};
inline CatalogueUsage REELVARIUM;

} // namespace shv::reports
