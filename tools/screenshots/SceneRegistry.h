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

    // For a window owned by another object (a main procedure that owns its window): the scene
    // keeps the owner here and names the window to picture, and returns no window itself.
    void keepAlive(std::shared_ptr<void> owner) { owners_.push_back(std::move(owner)); }
    void setWindow(QWidget* window) { window_ = window; }
    QWidget* window() const { return window_; }
    void release() {
        window_ = nullptr;
        owners_.clear();
    }

private:
    std::vector<std::shared_ptr<void>> owners_;
    QWidget* window_ = nullptr;
    QString workDirectory_;
    QString exampleFile_;
};

// A scene makes one window in the state to be pictured and hands it over (or names it through
// SceneContext::setWindow). The program shows it (when the scene has not), lets it paint, grabs
// it and saves NAME.png. Windows that are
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
