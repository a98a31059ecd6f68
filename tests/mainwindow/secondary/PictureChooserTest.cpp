/*
 * Runs the picture chooser with a recorded file dialog in place of a real one and checks what
 * reaches the record's GRAPHICFILE. Each test sets the dialog's answer first, then calls choose,
 * which returns true when the path was stored. On false the record must be unchanged, whether the
 * user cancelled or the path did not fit. Paths are taken as Unicode and stored as Windows-1252,
 * with at most 120 characters.
 */
#include "mainwindow/secondary/PictureChooser.h"

#include "platform/FileDialogs.h"
#include "platform/RecordingMessagePresenter.h"

#include <gtest/gtest.h>

namespace shv::mainwindow::secondary {
namespace {

TEST(PictureChooser, AsksWithItsTitleAndFilterListAndTakesTheChosenPath) {
    platform::RecordingFileDialogPresenter dialogs;
    dialogs.answer("/home/reader/covers/rebecca.jpg");
    catalogue::BookRecord MOV;
    MOV.GRAPHICFILE.assign("/home/reader/covers/old.gif");
    EXPECT_TRUE(PictureChooser::choose(nullptr, MOV));
    EXPECT_EQ(MOV.GRAPHICFILE.text(), "/home/reader/covers/rebecca.jpg");

    ASSERT_EQ(dialogs.requests().size(), 1u);
    const auto& request = dialogs.requests().front();
    EXPECT_EQ(request.mode, platform::FileDialogRequest::Mode::Open);
    EXPECT_EQ(request.title, QString("Pick a Graphic File"));
    // The list alternates a description and its pattern, separated by bars, which makes seven
    // pairs ending with the one for all files.
    EXPECT_EQ(request.filterList,
              QString("Gif|*.GIF|JPEG|*.jpg|Bitmap|*.BMP|Paintbrush|*.PCX|Windows Metafile|"
                      "*.WMF|Icon|*.ICO|ALL|*.*"));
    // The path already in the record is where the dialog starts, so the request must be built
    // before the answer overwrites it.
    EXPECT_EQ(request.startPath, QString("/home/reader/covers/old.gif"));
}

TEST(PictureChooser, CancellingChangesNothing) {
    platform::RecordingFileDialogPresenter dialogs; // no answer: cancelled
    catalogue::BookRecord MOV;
    MOV.GRAPHICFILE.assign("kept.png");
    EXPECT_FALSE(PictureChooser::choose(nullptr, MOV));
    EXPECT_EQ(MOV.GRAPHICFILE.text(), "kept.png");
}

TEST(PictureChooser, APathTheRecordCannotHoldIsRefusedWithAMessage) {
    struct Case {
        const char* what;
        QString path;
        const char* said;
    };
    const QString longest = "/" + QString(119, u'p'); // 120 characters: fits
    const Case refused[] = {
        {"121 characters", "/" + QString(120, u'p'), "at most 120"},
        {"a character outside Windows-1252", QString("/home/\u0130stanbul/cover.png"), "U+0130"},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.what);
        // Both recorders are made anew for each case, so the count of one box below belongs to
        // this case alone.
        platform::RecordingFileDialogPresenter dialogs;
        platform::RecordingMessagePresenter boxes;
        dialogs.answer(c.path);
        catalogue::BookRecord MOV;
        MOV.GRAPHICFILE.assign("kept.png");
        EXPECT_FALSE(PictureChooser::choose(nullptr, MOV));
        EXPECT_EQ(MOV.GRAPHICFILE.text(), "kept.png");
        ASSERT_EQ(boxes.count(), 1u);
        // Each message must give its own reason: the limit for a long path, the code of the
        // character for one that cannot be stored.
        EXPECT_TRUE(boxes.last().text.contains(c.said)) << boxes.last().text.toStdString();
        EXPECT_EQ(boxes.last().caption, QString("Pick a Graphic File"));
    }
    // The recorders of the loop no longer exist here, so the accepted path needs its own dialog.
    platform::RecordingFileDialogPresenter dialogs;
    dialogs.answer(longest);
    catalogue::BookRecord MOV;
    EXPECT_TRUE(PictureChooser::choose(nullptr, MOV));
    EXPECT_EQ(MOV.GRAPHICFILE.text(), longest.toStdString());
}

TEST(PictureChooser, KeepsAccentedPathsAsWindows1252) {
    platform::RecordingFileDialogPresenter dialogs;
    dialogs.answer(QString("/home/ren\u00e9e/Caf\u00e9.png"));
    catalogue::BookRecord MOV;
    EXPECT_TRUE(PictureChooser::choose(nullptr, MOV));
    // The literal is split after E9 because the following "e" is itself a hex digit and would be
    // read into the escape. The second E9 is followed by a dot and needs no split.
    EXPECT_EQ(MOV.GRAPHICFILE.text(), "/home/ren\xe9"
                                      "e/Caf\xe9.png");
}

} // namespace
} // namespace shv::mainwindow::secondary
