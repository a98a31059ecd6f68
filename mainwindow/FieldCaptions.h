#pragma once

#include "catalogue/FixedString.h"
#include "catalogue/ListEntries.h"
#include "catalogue/SettingsVariables.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace shv::mainwindow {

// FC1 to FC18: the captions shown beside the entry fields, each its FIELD caption without
// trailing blanks followed by a colon. FC10 holds 16 characters, the others 10.
struct ColonCaptions {
    std::array<catalogue::FixedString<16>, 18> FC;

    static constexpr std::size_t width(int n) { return n == 10 ? 16 : 10; }
    // FCn (n from 1), without trailing blanks.
    std::string caption(int n) const;
};

// The caption FIELDn (n from 1 to 18) without trailing blanks.
std::string fieldCaption(const catalogue::SettingsVariables& settings, int n);

// FIELDCOMMA: FCn = FIELDn without trailing blanks, then ":", cut to the length of FCn.
void FIELDCOMMA(const catalogue::SettingsVariables& settings, ColonCaptions& captions);

// One Reports menu item and the text FIELDPRINTMENU gives it.
struct MenuText {
    std::string_view control; // "?JUSTTITLEREPORT"
    std::string text;
};

// FIELDPRINTMENU: the texts of the thirteen Reports menu items that follow the captions.
std::vector<MenuText> FIELDPRINTMENU(const catalogue::SettingsVariables& settings);

// BUILDFIELDQUEUE: empties FIELDQUEUE and inserts, in ascending order, the captions FIELD1 to
// FIELD13, FIELD15, FIELD17 and FIELD18 (the buy price and buy date captions are not offered).
void BUILDFIELDQUEUE(const catalogue::SettingsVariables& settings,
                     catalogue::Queue<catalogue::FieldEntry>& FIELDQUEUE);

} // namespace shv::mainwindow
