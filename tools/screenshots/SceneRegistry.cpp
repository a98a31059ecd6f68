/*
 * Keeps the scene list in a function-local static, built on first use, so registrations during
 * start-up can safely come first.
 */
#include "tools/screenshots/SceneRegistry.h"

namespace shv::screenshots {

std::vector<Scene>& scenes() {
    static std::vector<Scene> registered;
    return registered;
}

SceneRegistration::SceneRegistration(QString name, QString description, SceneFunction make) {
    scenes().push_back(Scene{std::move(name), std::move(description), std::move(make)});
}

} // namespace shv::screenshots
