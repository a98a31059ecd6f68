#pragma once

#include "catalogue/SettingsFileSystem.h"
#include "catalogue/SettingsStatus.h"
#include "catalogue/SettingsVariables.h"

#include <string_view>

namespace shv::catalogue {

// Start-up: sets the default captions DEF1..DEF18, DEFCURR, DEFDATE, DEFFONT and DEFFONTSIZE,
// then reads each caption from the settings file into its FIELD variable (cut to its length);
// a caption that is missing or blank takes its default. Never fails: an unreadable settings
// file simply gives the defaults.
void SETUPINITVARIABLES();
void setupInitVariables(SettingsVariables& variables, std::string_view fileName = kSettingsFileName,
                        SettingsFileSystem& fileSystem = realSettingsFileSystem());

// The remembered catalogue path (section CurrentFile, entry ReelvariumFile, default blank),
// read into REELVARIUMFILE.
void readCatalogueFileSetting(SettingsVariables& variables,
                              std::string_view fileName = kSettingsFileName,
                              SettingsFileSystem& fileSystem = realSettingsFileSystem());

// Remembers REELVARIUMFILE, without its trailing blanks, as the catalogue to open next time;
// the first call creates the settings file.
SettingsStatus writeCatalogueFileSetting(const SettingsVariables& variables,
                                         std::string_view fileName = kSettingsFileName,
                                         SettingsFileSystem& fileSystem = realSettingsFileSystem());

} // namespace shv::catalogue
