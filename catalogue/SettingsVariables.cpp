/*
 * Holds the shared settings instance, built on the first call.
 */
#include "catalogue/SettingsVariables.h"

namespace shv::catalogue {

SettingsVariables& settingsVariables() {
    static SettingsVariables variables;
    return variables;
}

} // namespace shv::catalogue
