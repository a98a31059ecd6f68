#pragma once

#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

namespace shv::screenshots {

// What a scene is given: a fresh working folder that is the current directory, holding a copy
// of the example collection as "Example.shv", and a settings folder of its own (no settings
// file yet), so a scene starts exactly like a first start of the program on the example.
class SceneContext {
public:
    SceneContext(QString workDirectory, QString exampleFile)
        : workDirectory_(std::move(workDirectory)), exampleFile_(std::move(exampleFile)) {}

    const QString& workDirectory() const { return workDirectory_; }
    // The path of the working copy of the example collection.
    const QString& exampleFile() const { return exampleFile_; }

private:
    QString workDirectory_;
    QString exampleFile_;
};

// A scene makes one window in the state to be pictured and hands it over. The program shows
// it (when the scene has not), lets it paint, grabs it and saves NAME.png. Windows that are
// modal in the program are shown here without a modal loop.
using SceneFunction = std::function<std::unique_ptr<QWidget>(SceneContext&)>;

struct Scene {
    QString name; // file name without ".png": lower case, words joined by '-'
    QString description;
    SceneFunction make;
};

// Every scene registered so far, in registration order.
std::vector<Scene>& scenes();

// Registers a scene at program start:
//   static const shv::screenshots::SceneRegistration kNotes{"notes-page", "...", makeNotes};
struct SceneRegistration {
    SceneRegistration(QString name, QString description, SceneFunction make);
};

} // namespace shv::screenshots
