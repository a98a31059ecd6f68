/*
 * Maps each settings error to a fixed English text; the views point at string literals, so they
 * stay valid for the whole run.
 */
#include "catalogue/SettingsStatus.h"

namespace shv::catalogue {

std::string_view settingsErrorText(SettingsError error) {
    switch (error) {
    case SettingsError::kNone:
        return "No error";
    case SettingsError::kInvalidName:
        return "Invalid settings section or entry name";
    case SettingsError::kInvalidValue:
        return "Invalid settings value";
    case SettingsError::kNoSettingsDirectory:
        return "No folder for the settings file";
    case SettingsError::kUnreadableFile:
        return "Settings file cannot be read";
    case SettingsError::kWriteFailed:
        return "Settings file cannot be written";
    }
    // Reached only by a value outside the enumerators, for instance one cast from an integer.
    return "Unknown settings error";
}

} // namespace shv::catalogue
