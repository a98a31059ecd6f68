/*
 * Checks that requested sounds reach the installed player in call order, and that web and mail
 * addresses go to the desktop while the other addresses tried are refused. Each test swaps in a
 * process-wide receiver, a sound player or a set of URL handlers, and takes it out again before
 * the local object behind it is destroyed.
 */
#include "platform/Sounds.h"
#include "platform/WebLink.h"

#include <QDesktopServices>
#include <QObject>
#include <gtest/gtest.h>
#include <vector>

namespace shv::platform {
namespace {

struct CountingPlayer : SoundPlayer {
    std::vector<Sound> played;
    void play(Sound sound) override { played.push_back(sound); }
};

TEST(Sounds, BeepAndExclamationReachThePlayer) {
    CountingPlayer player;
    ASSERT_EQ(setSoundPlayer(&player), nullptr);
    beep();
    exclamation();
    EXPECT_EQ(player.played, (std::vector<Sound>{Sound::Beep, Sound::Exclamation}));
    EXPECT_EQ(setSoundPlayer(nullptr), &player);
    beep(); // the real bell: must not fail without a desktop
}

// Receives the addresses the desktop would open.
class AddressCatcher : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    void open(const QUrl& url) { opened << url; }
};

TEST(WebLink, OnlyWebAddressesGoToTheBrowser) {
    AddressCatcher catcher;
    // The refused schemes get a handler too, so an address wrongly let through is counted in
    // opened instead of starting a program.
    for (const char* scheme : {"http", "https", "mailto", "file", "javascript", "ftp"}) {
        QDesktopServices::setUrlHandler(scheme, &catcher, "open");
    }
    EXPECT_TRUE(openWebAddress(QUrl("https://shelvarium.example/books?id=1&x=y")));
    EXPECT_TRUE(openWebAddress(QUrl("http://example.org")));
    EXPECT_TRUE(openWebAddress(QUrl("mailto:books@example.org")));
    for (const char* refused : {"file:///etc/passwd", "javascript:alert(1)", "ftp://example.org",
                                "example.org", "", "https://", "http:// bad host"}) {
        EXPECT_FALSE(openWebAddress(QUrl(refused))) << refused;
    }
    // Stays ahead of the ASSERT below, which can leave the test early while the handlers still
    // point to the local catcher.
    for (const char* scheme : {"http", "https", "mailto", "file", "javascript", "ftp"}) {
        QDesktopServices::unsetUrlHandler(scheme);
    }
    ASSERT_EQ(catcher.opened.size(), 3);
    EXPECT_EQ(catcher.opened[0], QUrl("https://shelvarium.example/books?id=1&x=y"));
}

} // namespace
} // namespace shv::platform

#include "SoundsAndLinksTest.moc"
