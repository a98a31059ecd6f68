/*
 * Derives display texts from the captions in the settings: the colon captions, the Reports menu
 * texts and the sorted caption queue. All three go through fieldCaption, which looks a caption up
 * by its field number, so a changed caption shows only after these functions run again.
 */
#include "mainwindow/FieldCaptions.h"

namespace shv::mainwindow {

std::string ColonCaptions::caption(int n) const {
    return FC[static_cast<std::size_t>(n - 1)].text();
}

std::string fieldCaption(const catalogue::SettingsVariables& settings, int n) {
    std::string caption;
    // The visitor goes through the whole set without stopping early; a number that matches no
    // setting gives an empty string.
    settings.forEachCaption(
        [&](const catalogue::CaptionSetting& setting, const auto&, const auto& field) {
            if (setting.fieldNumber == n) {
                caption = field.text();
            }
        });
    return caption;
}

void FIELDCOMMA(const catalogue::SettingsVariables& settings, ColonCaptions& captions) {
    for (int n = 1; n <= 18; ++n) {
        std::string text = fieldCaption(settings, n) + ":";
        // The cut comes after the colon is added, so in a width of 10 a caption of 9 characters
        // keeps its colon and one of 10 loses it.
        text.resize(std::min(text.size(), ColonCaptions::width(n)));
        captions.FC[static_cast<std::size_t>(n - 1)].assign(text);
    }
}

std::vector<MenuText> FIELDPRINTMENU(const catalogue::SettingsVariables& settings) {
    auto sortedBy = [&settings](int n, std::string_view ending) {
        return "Print Sorted by " + fieldCaption(settings, n) + std::string(ending);
    };
    constexpr std::string_view kShort = " - Short Report";
    return {
        {"?JUSTTITLEREPORT", sortedBy(1, kShort)},
        {"?PRINTTITLELIST", "Print " + fieldCaption(settings, 1) + " List"},
        {"?JUSTAUTHORREPORT", sortedBy(3, kShort)},
        {"?JUSTCATEGORYREPORT", sortedBy(2, kShort)},
        {"?JUSTLOCATIONREPORT", sortedBy(4, kShort)},
        {"?JUSTPRINTDATEREPORT", sortedBy(11, kShort)},
        {"?JUSTEDITIONREPORT", sortedBy(5, kShort)},
        {"?JUSTISBNREPORT", sortedBy(9, kShort)},
        {"?JUSTCUSTOM1REPORT", sortedBy(17, kShort)},
        {"?JUSTCUSTOM2REPORT", sortedBy(18, kShort)},
        {"?TITLEREPORT", sortedBy(1, " - All Fields Included")},
        {"?TITLEREVIEWREPORT", sortedBy(1, " - Notes Included")},
        {"?JUSTVALUEREPORT", sortedBy(8, kShort)},
    };
}

void BUILDFIELDQUEUE(const catalogue::SettingsVariables& settings,
                     catalogue::Queue<catalogue::FieldEntry>& FIELDQUEUE) {
    FIELDQUEUE.clear();
    for (int n : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 15, 17, 18}) {
        // The entry is filled in the queue's buffer first, because add takes only the key to sort
        // by.
        FIELDQUEUE.buffer().FIELD.assign(fieldCaption(settings, n));
        (void)FIELDQUEUE.add(&catalogue::FieldEntry::FIELD);
    }
}

} // namespace shv::mainwindow
