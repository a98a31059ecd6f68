// The Customize menu's field names: after the dialog the window's captions, report menu texts
// and field list follow the captions it leaves, and only OK writes them to the settings.
#include "catalogue/SettingsFile.h"
#include "services/CustomNames.h"
#include "services/CustomNamesLayout.h"
#include "tests/mainwindow/StartupFixture.h"

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace shv::mainwindow::test {
namespace {

class CustomizeMenu : public StartupFixture {
protected:
    ~CustomizeMenu() override { services::setCustomNamesDriver(nullptr); }

    // Chooses Customize > Set up Custom Field Names; the dialog gets `title` typed as the
    // caption of the Title field and is closed with `button`.
    void renameTitle(Cinevarium& procedure, const QString& title, QStringView button) {
        const QString closeWith = button.toString();
        services::setCustomNamesDriver([&title, closeWith](services::CustomNamesDialog& dialog) {
            dialog.activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(&dialog));
            auto* entry = dialog.controls().get<QLineEdit>(u"?FIELD1");
            QTest::mouseClick(entry, Qt::LeftButton);
            entry->selectAll();
            QTest::keyClicks(entry, title);
            QTest::keyClick(entry, Qt::Key_Tab); // the entry is left: its caption is taken
            QTest::mouseClick(dialog.controls().get<QPushButton>(closeWith), Qt::LeftButton);
        });
        procedure.window().action(u"?CUSTOMFIELDS")->trigger();
    }

    QString settingsFile() const {
        return qEnvironmentVariable("SHELVARIUM_SETTINGS_DIR") + "/shelvarium.ini";
    }
    static QStringList fieldList(Cinevarium& procedure) {
        QStringList offered;
        for (std::size_t i = 1; i <= procedure.lists().FIELDQUEUE.records(); ++i) {
            offered << QString::fromStdString(procedure.lists().FIELDQUEUE.peek(i)->FIELD.text());
        }
        return offered;
    }
};

TEST_F(CustomizeMenu, RenamedCaptionsAreWrittenAndShownEverywhere) {
    Cinevarium& procedure = start();
    renameTitle(procedure, "Name", u"?OKBUTTON");

    MainWindow& window = procedure.window();
    EXPECT_EQ(window.controls().get<QLabel>(u"?FC1")->text(), QString("Name:"));
    EXPECT_EQ(window.control(u"?MOV:TITLE")->accessibleName(), QString("Name"));
    EXPECT_EQ(window.action(u"?JUSTTITLEREPORT")->text(),
              QString("Print Sorted by Name - Short Report"));
    EXPECT_EQ(window.action(u"?PRINTTITLELIST")->text(), QString("Print Name List"));
    EXPECT_TRUE(fieldList(procedure).contains("Name"));
    EXPECT_FALSE(fieldList(procedure).contains("Title"));
    EXPECT_EQ(catalogue::readSetting("field1", "f1", "<missing>", "Shelvarium.INI"), "Name");
    EXPECT_EQ(catalogue::readSetting("fieldfontsize", "ffontsize", "<missing>", "Shelvarium.INI"),
              "1");
}

TEST_F(CustomizeMenu, CancelledCaptionsAreShownForThisRunButNotWritten) {
    Cinevarium& procedure = start();
    QFile file(settingsFile());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();

    // The entry was left before Cancel, so its caption is taken for this run.
    renameTitle(procedure, "Volume", u"?CANCELBUTTON");

    EXPECT_EQ(procedure.window().controls().get<QLabel>(u"?FC1")->text(), QString("Volume:"));
    EXPECT_TRUE(fieldList(procedure).contains("Volume"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before);
    EXPECT_EQ(catalogue::readSetting("field1", "f1", "<missing>", "Shelvarium.INI"), "<missing>");
}

} // namespace
} // namespace shv::mainwindow::test
