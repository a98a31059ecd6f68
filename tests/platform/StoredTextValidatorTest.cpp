// The entry guard for stored texts: it takes what Windows-1252 can hold within the limit and
// refuses the rest with a beep.
#include "platform/StoredTextValidator.h"

#include "platform/Sounds.h"

#include <gtest/gtest.h>
#include <vector>

namespace shv::platform {
namespace {

class CountingPlayer : public SoundPlayer {
public:
    void play(Sound sound) override { played.push_back(sound); }
    std::vector<Sound> played;
};

struct Case {
    const char* name;
    QString input;
    QValidator::State expected;
};

TEST(StoredTextValidatorTest, TakesOnlyTextTheVariableCanStore) {
    // The limit is 5 bytes in Windows-1252. Gödel takes 5 there but 6 in UTF-8, so counting UTF-8
    // bytes would refuse it. Ωmega also has 5 characters, so it is refused for its first letter
    // and not for its length.
    const std::vector<Case> cases = {
        {"empty", QString(), QValidator::Acceptable},
        {"plain text at the limit", QStringLiteral("Emma!"), QValidator::Acceptable},
        {"accented letters are one byte each", QStringLiteral(u"Gödel"), QValidator::Acceptable},
        {"one byte over the limit", QStringLiteral("Emma!!"), QValidator::Invalid},
        {"a character outside the set", QStringLiteral(u"Ωmega"), QValidator::Invalid},
    };
    for (const Case& c : cases) {
        // A new player for each case starts with no sounds, so the comparison below concerns this
        // input alone.
        CountingPlayer player;
        SoundPlayer* previous = setSoundPlayer(&player);
        StoredTextValidator validator(5, nullptr);
        QString input = c.input;
        int position = 0;
        EXPECT_EQ(validator.validate(input, position), c.expected) << c.name;
        EXPECT_EQ(input, c.input) << c.name; // never rewritten
        // A refusal must sound exactly one beep, an accepted text none.
        const std::vector<Sound> beeps = c.expected == QValidator::Invalid
                                             ? std::vector<Sound>{Sound::Beep}
                                             : std::vector<Sound>{};
        EXPECT_EQ(player.played, beeps) << c.name;
        // The player dies at the end of this pass, so the earlier one goes back in first.
        setSoundPlayer(previous);
    }
}

} // namespace
} // namespace shv::platform
