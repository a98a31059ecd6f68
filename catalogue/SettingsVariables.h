#pragma once

#include "catalogue/FixedString.h"

#include <array>
#include <string_view>

namespace shv::catalogue {

// The settings file, named without a directory; "Shelvarium.INI" names the same file.
constexpr std::string_view kSettingsFileName = "shelvarium.ini";
// Where the path of the catalogue last loaded is remembered.
constexpr std::string_view kCurrentFileSection = "CurrentFile";
constexpr std::string_view kCurrentFileEntry = "ReelvariumFile";

// One caption setting: the section and entry that hold it and its default caption.
// `fieldNumber` is n for the caption FIELDn of a book field, 0 for the four presentation
// choices (currency, date order, font, font size).
struct CaptionSetting {
    int fieldNumber;
    std::string_view section;
    std::string_view entry;
    std::string_view defaultText;
};

// The 22 caption settings: f1 to f18, then fcurr, fdate, ffont and ffontsize. This is also the
// order in which the field-name dialog writes them.
inline constexpr std::array<CaptionSetting, 22> kCaptionSettings = {
    CaptionSetting{1, "field1", "f1", "Title"},
    CaptionSetting{2, "field2", "f2", "Category"},
    CaptionSetting{3, "field3", "f3", "Author"},
    CaptionSetting{4, "field4", "f4", "Location"},
    CaptionSetting{5, "field5", "f5", "Edition"},
    CaptionSetting{6, "field6", "f6", "Review"},
    CaptionSetting{7, "field7", "f7", "Length"},
    CaptionSetting{8, "field8", "f8", "Value"},
    CaptionSetting{9, "field9", "f9", "ISBN"},
    CaptionSetting{10, "field10", "f10", "Publish Date"},
    CaptionSetting{11, "field11", "f11", "PrintDate"},
    CaptionSetting{12, "field12", "f12", "Publisher"},
    CaptionSetting{13, "field13", "f13", "Condition"},
    CaptionSetting{14, "field14", "f14", "Buy Price"},
    CaptionSetting{15, "field15", "f15", "Rating"},
    CaptionSetting{16, "field16", "f16", "Buy Date"},
    CaptionSetting{17, "field17", "f17", "Custom1"},
    CaptionSetting{18, "field18", "f18", "Custom2"},
    CaptionSetting{0, "fieldcurr", "fcurr", "US"},
    CaptionSetting{0, "fielddate", "fdate", "mdy"},
    CaptionSetting{0, "fieldfont", "ffont", "1"},
    CaptionSetting{0, "fieldfontsize", "ffontsize", "1"},
};

// The settings kept for the whole run: the default captions DEFn, the captions in use FIELDn,
// the presentation choices and the path of the open catalogue.
struct SettingsVariables {
    FixedString<9> DEF1;
    FixedString<9> DEF2;
    FixedString<9> DEF3;
    FixedString<9> DEF4;
    FixedString<9> DEF5;
    FixedString<9> DEF6;
    FixedString<9> DEF7;
    FixedString<9> DEF8;
    FixedString<9> DEF9;
    FixedString<15> DEF10;
    FixedString<9> DEF11;
    FixedString<9> DEF12;
    FixedString<9> DEF13;
    FixedString<9> DEF14;
    FixedString<9> DEF15;
    FixedString<9> DEF16;
    FixedString<9> DEF17;
    FixedString<9> DEF18;
    FixedString<20> DEFCURR;
    FixedString<20> DEFDATE;
    FixedString<20> DEFFONT;
    FixedString<20> DEFFONTSIZE;
    FixedString<9> FIELD1;
    FixedString<9> FIELD2;
    FixedString<9> FIELD3;
    FixedString<9> FIELD4;
    FixedString<9> FIELD5;
    FixedString<9> FIELD6;
    FixedString<9> FIELD7;
    FixedString<9> FIELD8;
    FixedString<9> FIELD9;
    FixedString<15> FIELD10;
    FixedString<9> FIELD11;
    FixedString<9> FIELD12;
    FixedString<9> FIELD13;
    FixedString<9> FIELD14;
    FixedString<9> FIELD15;
    FixedString<9> FIELD16;
    FixedString<9> FIELD17;
    FixedString<9> FIELD18;
    FixedString<20> FIELDCURR;
    FixedString<20> FIELDDATE;
    FixedString<20> FIELDFONT;
    FixedString<20> FIELDFONTSIZE;
    FixedString<100> REELVARIUMFILE;

    // Calls visit(setting, DEF, FIELD) for each of the 22 caption settings in the order of
    // kCaptionSettings; DEF and FIELD are the variables of that setting (STRING(9), STRING(15)
    // or STRING(20)), so `visit` is usually a generic lambda.
    template <class Visitor> void forEachCaption(Visitor&& visit) { visitCaptions(*this, visit); }
    template <class Visitor> void forEachCaption(Visitor&& visit) const {
        visitCaptions(*this, visit);
    }

private:
    template <class Self, class Visitor> static void visitCaptions(Self& self, Visitor& visit) {
        visit(kCaptionSettings[0], self.DEF1, self.FIELD1);
        visit(kCaptionSettings[1], self.DEF2, self.FIELD2);
        visit(kCaptionSettings[2], self.DEF3, self.FIELD3);
        visit(kCaptionSettings[3], self.DEF4, self.FIELD4);
        visit(kCaptionSettings[4], self.DEF5, self.FIELD5);
        visit(kCaptionSettings[5], self.DEF6, self.FIELD6);
        visit(kCaptionSettings[6], self.DEF7, self.FIELD7);
        visit(kCaptionSettings[7], self.DEF8, self.FIELD8);
        visit(kCaptionSettings[8], self.DEF9, self.FIELD9);
        visit(kCaptionSettings[9], self.DEF10, self.FIELD10);
        visit(kCaptionSettings[10], self.DEF11, self.FIELD11);
        visit(kCaptionSettings[11], self.DEF12, self.FIELD12);
        visit(kCaptionSettings[12], self.DEF13, self.FIELD13);
        visit(kCaptionSettings[13], self.DEF14, self.FIELD14);
        visit(kCaptionSettings[14], self.DEF15, self.FIELD15);
        visit(kCaptionSettings[15], self.DEF16, self.FIELD16);
        visit(kCaptionSettings[16], self.DEF17, self.FIELD17);
        visit(kCaptionSettings[17], self.DEF18, self.FIELD18);
        visit(kCaptionSettings[18], self.DEFCURR, self.FIELDCURR);
        visit(kCaptionSettings[19], self.DEFDATE, self.FIELDDATE);
        visit(kCaptionSettings[20], self.DEFFONT, self.FIELDFONT);
        visit(kCaptionSettings[21], self.DEFFONTSIZE, self.FIELDFONTSIZE);
    }
};

// The one instance used by the program.
SettingsVariables& settingsVariables();

} // namespace shv::catalogue
