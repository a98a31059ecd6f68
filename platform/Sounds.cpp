#include "platform/Sounds.h"

#include <QApplication>

namespace shv::platform {

namespace {

SoundPlayer* currentPlayer = nullptr;

void play(Sound sound) {
    if (currentPlayer != nullptr) {
        currentPlayer->play(sound);
        return;
    }
    // The desktop's bell serves both: the toolkit offers no other system sound, and a bell is
    // what users of every desktop know as "look here".
    QApplication::beep();
}

} // namespace

void beep() {
    play(Sound::Beep);
}
void exclamation() {
    play(Sound::Exclamation);
}

SoundPlayer* setSoundPlayer(SoundPlayer* player) {
    SoundPlayer* previous = currentPlayer;
    currentPlayer = player;
    return previous;
}

} // namespace shv::platform
