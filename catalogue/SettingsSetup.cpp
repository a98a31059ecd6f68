/*
 * Fills the settings variables from the settings file and stores the catalogue path back. Captions
 * and the path travel separately: setupInitVariables leaves REELVARIUMFILE alone, and the other
 * two functions touch nothing else.
 */
#include "catalogue/SettingsSetup.h"

#include "catalogue/SettingsFile.h"

namespace shv::catalogue {

void SETUPINITVARIABLES() {
    setupInitVariables(settingsVariables());
}

void setupInitVariables(SettingsVariables& variables, std::string_view fileName,
                        SettingsFileSystem& fileSystem) {
    variables.forEachCaption(
        [](const CaptionSetting& setting, auto& def, auto&) { def.assign(setting.defaultText); });
    variables.forEachCaption([&](const CaptionSetting& setting, const auto& def, auto& field) {
        // The empty default makes a missing entry look like a blank one, so the single test below
        // covers both. The first pass has already filled def, which the fallback needs.
        readSetting(setting.section, setting.entry, "", field, fileName, fileSystem);
        if (field.isBlank()) {
            field.assign(def.trimmed());
        }
    });
}

void readCatalogueFileSetting(SettingsVariables& variables, std::string_view fileName,
                              SettingsFileSystem& fileSystem) {
    readSetting(kCurrentFileSection, kCurrentFileEntry, "", variables.REELVARIUMFILE, fileName,
                fileSystem);
}

SettingsStatus writeCatalogueFileSetting(const SettingsVariables& variables,
                                         std::string_view fileName,
                                         SettingsFileSystem& fileSystem) {
    // Trimming first keeps the variable's padding out of the value passed on.
    return writeSetting(kCurrentFileSection, kCurrentFileEntry, variables.REELVARIUMFILE.trimmed(),
                        fileName, fileSystem);
}

} // namespace shv::catalogue
