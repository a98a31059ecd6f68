// The field-name dialog driven as a user does: captions typed and kept or written, the length
// limits with their beeps, and Reset to Defaults.
#include "services/CustomNames.h"

#include "catalogue/SettingsFile.h"
#include "catalogue/SettingsVariables.h"
#include "platform/Sounds.h"
#include "services/CustomNamesLayout.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace shv::services::test {
namespace {

class CountingPlayer : public platform::SoundPlayer {
public:
    void play(platform::Sound sound) override {
        if (sound == platform::Sound::Beep) {
            ++beeps;
        }
    }
    int beeps = 0;
};

class CustomNames : public ::testing::Test {
protected:
    CustomNames() {
        qputenv("SHELVARIUM_SETTINGS_DIR", folder_.path().toLocal8Bit());
        previousPlayer_ = platform::setSoundPlayer(&sounds);
        // The captions as the program starts with them: defaults, presentation choices set.
        settings.forEachCaption(
            [](const catalogue::CaptionSetting& setting, auto& def, auto& field) {
                def.assign(setting.defaultText);
                field.assign(setting.defaultText);
            });
        settings.FIELDDATE.assign("dmy");
    }
    ~CustomNames() override {
        platform::setSoundPlayer(previousPlayer_);
        qunsetenv("SHELVARIUM_SETTINGS_DIR");
    }

    QString settingsPath() const { return folder_.filePath("shelvarium.ini"); }
    std::string stored(std::string_view section, std::string_view entry) const {
        return catalogue::readSetting(section, entry, "<missing>", "Shelvarium.INI");
    }

    std::unique_ptr<CustomNamesDialog> openDialog() {
        auto dialog = std::make_unique<CustomNamesDialog>(nullptr, settings);
        dialog->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
        return dialog;
    }
    static QLineEdit* entry(CustomNamesDialog& dialog, int n) {
        return dialog.controls().get<QLineEdit>(customNameLabel(n));
    }
    // Clicks into the entry of field n, clears it and types `text`.
    static void retype(CustomNamesDialog& dialog, int n, const QString& text) {
        QLineEdit* line = entry(dialog, n);
        QTest::mouseClick(line, Qt::LeftButton);
        line->selectAll();
        QTest::keyClick(line, Qt::Key_Delete);
        // One key press per character, also for letters beyond ASCII.
        for (const QChar character : text) {
            QTest::sendKeyEvent(QTest::Click, line, Qt::Key_unknown, QString(character),
                                Qt::NoModifier);
        }
    }
    static void click(CustomNamesDialog& dialog, QStringView label) {
        QTest::mouseClick(dialog.controls().get<QPushButton>(label), Qt::LeftButton);
    }

    CountingPlayer sounds;
    catalogue::SettingsVariables settings;

private:
    QTemporaryDir folder_;
    platform::SoundPlayer* previousPlayer_ = nullptr;
};

TEST_F(CustomNames, ShowsDefaultsBesideTheCaptionsInUse) {
    settings.FIELD3.assign("Writer");
    auto dialog = openDialog();
    EXPECT_EQ(dialog->windowTitle(), QString("Set Field Names"));
    EXPECT_EQ(dialog->controls().get<QLabel>(u"?DEF3")->text(), QString("Author"));
    EXPECT_EQ(entry(*dialog, 3)->text(), QString("Writer"));
    EXPECT_EQ(dialog->controls().get<QLabel>(u"?DEF10")->text(), QString("Publish Date"));
    EXPECT_EQ(entry(*dialog, 18)->text(), QString("Custom2"));
    EXPECT_EQ(QApplication::focusWidget(), entry(*dialog, 1));
    // Fields 1 to 9 on the left, 10 to 18 on the right, in rows from the top.
    EXPECT_LT(entry(*dialog, 9)->x(), entry(*dialog, 10)->x());
    EXPECT_LT(entry(*dialog, 1)->y(), entry(*dialog, 9)->y());
    EXPECT_EQ(entry(*dialog, 1)->y(), entry(*dialog, 10)->y());
}

TEST_F(CustomNames, OkWritesAllTwentyTwoSettingsWithTheNewCaptions) {
    auto dialog = openDialog();
    retype(*dialog, 1, "Name");
    retype(*dialog, 10, "First Printed");
    retype(*dialog, 17, ""); // a cleared caption is written empty
    click(*dialog, u"?OKBUTTON");

    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(settings.FIELD1.text(), "Name");
    EXPECT_EQ(settings.FIELD10.text(), "First Printed");
    EXPECT_EQ(stored("field1", "f1"), "Name");
    EXPECT_EQ(stored("field10", "f10"), "First Printed");
    EXPECT_EQ(stored("field17", "f17"), "");
    EXPECT_EQ(stored("field2", "f2"), "Category");
    // The presentation choices are written unchanged, so a file without them gains them.
    EXPECT_EQ(stored("fieldcurr", "fcurr"), "US");
    EXPECT_EQ(stored("fielddate", "fdate"), "dmy");
    EXPECT_EQ(stored("fieldfont", "ffont"), "1");
    EXPECT_EQ(stored("fieldfontsize", "ffontsize"), "1");

    // In the order of the settings: f1 ... f18, then the four presentation entries.
    QFile file(settingsPath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    EXPECT_LT(text.indexOf("f1=Name"), text.indexOf("f18="));
    EXPECT_LT(text.indexOf("f18="), text.indexOf("fcurr="));
    EXPECT_LT(text.indexOf("ffont="), text.indexOf("ffontsize="));
}

TEST_F(CustomNames, CancelWritesNothingButKeepsTheCaptionsAcceptedForThisRun) {
    auto dialog = openDialog();
    retype(*dialog, 2, "Shelf");
    QTest::keyClick(entry(*dialog, 2), Qt::Key_Tab); // the entry is left: its caption is taken
    click(*dialog, u"?CANCELBUTTON");

    EXPECT_EQ(dialog->result(), QDialog::Rejected);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_FALSE(QFile::exists(settingsPath()));
    EXPECT_EQ(settings.FIELD2.text(), "Shelf");
}

TEST_F(CustomNames, TooLongCaptionsAreRefusedWithABeep) {
    struct Case {
        int field;
        QString typed;
        QString kept;
        int beeps;
    };
    const Case cases[] = {
        {1, "Bookshelves", "Bookshelv", 2},                   // 9 characters
        {10, "Date of first printing", "Date of first p", 7}, // 15 for the publish date
        {11, "Printed", "Printed", 0},
        {12,
         QString::fromUtf8("\xe2\x82\xac"
                           "uro"),
         QString::fromUtf8("\xe2\x82\xac"
                           "uro"),
         0},
        {13, QString::fromUtf8("\xe2\x98\x83"), "", 1}, // no place for it in the settings
    };
    auto dialog = openDialog();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        sounds.beeps = 0;
        retype(*dialog, c.field, c.typed);
        EXPECT_EQ(entry(*dialog, c.field)->text(), c.kept);
        EXPECT_EQ(sounds.beeps, c.beeps);
        EXPECT_EQ(QApplication::focusWidget(), entry(*dialog, c.field));
    }
    click(*dialog, u"?OKBUTTON");
    EXPECT_EQ(settings.FIELD1.text(), "Bookshelv");
    EXPECT_EQ(stored("field10", "f10"), "Date of first p");
    EXPECT_EQ(stored("field12", "f12"), "\x80uro");
}

TEST_F(CustomNames, ResetToDefaultsShowsTheDefaultsAndWritesNothing) {
    settings.FIELD1.assign("Name");
    settings.FIELD10.assign("Printed");
    auto dialog = openDialog();
    retype(*dialog, 5, "Printing");
    click(*dialog, u"?BUTTON3");

    EXPECT_TRUE(dialog->isVisible());
    EXPECT_FALSE(QFile::exists(settingsPath()));
    for (int n = 1; n <= 18; ++n) {
        const std::string_view def = catalogue::kCaptionSettings[n - 1].defaultText;
        EXPECT_EQ(entry(*dialog, n)->text().toStdString(), def) << n;
    }
    EXPECT_EQ(settings.FIELD1.text(), "Title");
    EXPECT_EQ(settings.FIELD10.text(), "Publish Date");
    EXPECT_EQ(settings.FIELD5.text(), "Edition");

    // Cancel afterwards keeps the defaults for this run and the file untouched.
    click(*dialog, u"?CANCELBUTTON");
    EXPECT_FALSE(QFile::exists(settingsPath()));
    EXPECT_EQ(settings.FIELD1.text(), "Title");
}

} // namespace
} // namespace shv::services::test
