#pragma once

namespace shv::platform {

// The system's sounds: the default beep, and the exclamation that draws attention to a notice.
void beep();
void exclamation();

enum class Sound { Beep, Exclamation };

// Tests count sounds instead of playing them by putting a player in place (nullptr: the real
// sounds again). Returns the player in place before.
class SoundPlayer {
public:
    virtual ~SoundPlayer() = default;
    virtual void play(Sound sound) = 0;
};
SoundPlayer* setSoundPlayer(SoundPlayer* player);

} // namespace shv::platform
