// Scenes of the field-name dialog: the captions of a first start, two of them renamed.
#include "catalogue/SettingsSetup.h"
#include "catalogue/SettingsVariables.h"
#include "services/CustomNames.h"
#include "tools/screenshots/SceneRegistry.h"

#include <QLineEdit>

namespace {

using shv::screenshots::SceneContext;
using shv::screenshots::SceneRegistration;

std::unique_ptr<QWidget> makeFieldNames(SceneContext&) {
    shv::catalogue::SettingsVariables& settings = shv::catalogue::settingsVariables();
    shv::catalogue::SETUPINITVARIABLES();
    settings.FIELD17.assign("Signed by");
    settings.FIELD18.assign("Shelf");
    auto dialog = std::make_unique<shv::services::CustomNamesDialog>(nullptr, settings);
    return dialog;
}

const SceneRegistration kFieldNames{"field-names", "The field-name dialog", makeFieldNames};

} // namespace
