/*
 * Holds the menu bar as one nested table of menus, items and separators, with each item's text,
 * control label and shortcut side by side. makeMenuBar() builds it on the first call to
 * menuBarLayout(), and later calls return the same list. The order of the entries is the order of
 * the menus and their items. Empty strings carry meaning: an item without text is a separator, one
 * without a control label is a standard item, and an empty shortcut means there is none.
 */
#include "mainwindow/layout/MenuBarLayout.h"

namespace shv::mainwindow {

namespace {

// Its empty text is what makes isSeparator() true. An item given a control label but no text would
// count as a separator too.
constexpr MenuItemDeclaration kSeparator{};

// The entries are string views, so they must point at text that outlives the list, as literals do;
// a view of a temporary string would dangle. Qt reads & in a menu text as marking the mnemonic
// letter, so a literal ampersand has to be written &&. The eight shortcuts all differ and must
// stay so, because Qt treats a sequence bound to two active actions as ambiguous and triggers
// neither.
std::vector<MenuDeclaration> makeMenuBar() {
    return {
        {"&File",
         "?FILE",
         {
             {"&New Shelvarium File...", "?FILENEW", ""},
             {"&Open Shelvarium File ...", "?FILEOPEN", ""},
             {"&Save Shelvarium File As ...", "?FILESAVEAS", ""},
             kSeparator,
             {"Convert To .CSV (comma-delimited) File...", "?CONVERTTOCSV", ""},
             {"Convert From .CSV (comma-delimited) File...", "?CONVERTFROMCSV", ""},
             kSeparator,
             {"E&xit", "?FILEEXIT", ""},
         }},
        {"&Book",
         "?REEL",
         {
             {"&New", "?REELNEW", "Ctrl+N"},
             {"Duplicate", "?REELDUPLICATE", "Ctrl+M"},
             {"&Delete", "?REELDELETE", "Ctrl+D"},
             {"&Save", "?REELSAVE", "Ctrl+S"},
             {"&Undo", "?REELUNDO", "Ctrl+U"},
             {"&Find", "?REELFIND", "Ctrl+F"},
         }},
        {"&Graphics",
         "",
         {
             {"View Graphic", "?GRAPHICVIEW", "Ctrl+I"},
             kSeparator,
             {"New &Graphic", "?GRAPHICNEW", "Ctrl+G"},
         }},
        {"&Labels",
         "",
         {
             {"Print Address Labels (1\" x 2.63\")", "?AVERY5160", ""},
             {"Print Business Cards (2\" x 3.5\")", "?BUSINESSCARDS5371", ""},
             {"Print Diskette Labels (2.75\" x 2.75\")", "?DISKETTE5196", ""},
             {"Print Note Cards (3.75\" x 5\")", "?NOTECARD5315", ""},
             {"Print Return Address Labels (.5\" x 1.75\")", "?RETURNADDRESS5167", ""},
             {"Print File Folder Labels (.5\" x 3\")", "?FILEFOLDER5066", ""},
         }},
        {"&Reports",
         "",
         {
             {"Custom Report", "?CUSTOMREPORT", ""},
             kSeparator,
             {"Print Title List", "?PRINTTITLELIST", ""},
             kSeparator,
             {"Print Sorted by Title - Short Report", "?JUSTTITLEREPORT", ""},
             {"Print Sorted by Author - Short Report", "?JUSTAUTHORREPORT", ""},
             {"Print Sorted by Category - Short Report", "?JUSTCATEGORYREPORT", ""},
             {"Print Sorted by Location - Short Report", "?JUSTLOCATIONREPORT", ""},
             {"Print Sorted by Print Date - Short Report", "?JUSTPRINTDATEREPORT", ""},
             {"Print Sorted by Edition - Short Report", "?JUSTEDITIONREPORT", ""},
             {"Print Sorted by ISBN - Short Report", "?JUSTISBNREPORT", ""},
             {"Print Sorted by Custom1 - Short Report", "?JUSTCUSTOM1REPORT", ""},
             {"Print Sorted by Custom2 - Short Report", "?JUSTCUSTOM2REPORT", ""},
             kSeparator,
             {"Print Sorted by Value - Short Report", "?JUSTVALUEREPORT", ""},
             kSeparator,
             {"Print Sorted by Title - All Fields Included", "?TITLEREPORT", ""},
             {"Print Sorted by Title - Notes Included", "?TITLEREVIEWREPORT", ""},
             kSeparator,
             {"Print Sorted by Given To - Short Report", "?JUSTGIVENTOREPORT", ""},
             {"Print Sorted by Given Date - Short Report", "?JUSTGIVENDATEREPORT", ""},
             kSeparator,
             {"Print Sorted by Lent To - Short Report", "?JUSTLENTTOREPORT", ""},
             {"Print Sorted by Lent Date - Short Report", "?JUSTLENTDATEREPORT", ""},
         }},
        {"&Customize",
         "",
         {
             {"Set up Custom Field Names", "?CUSTOMFIELDS", ""},
         }},
        {"&Help",
         "?HELP",
         {
             {"How to Use Shelvarium ...", "", ""},
             {"Search Shelvarium Help...", "", ""},
             kSeparator,
             {"&Go to Shelvarium Home Page...", "?SHELVARIUM", ""},
             {"&Go to Quillon Software...", "?QUILLONSOFTWARE", ""},
             kSeparator,
             {"About Shelvarium ...", "?HELPABOUT", ""},
         }},
    };
}

} // namespace

// The returned reference stays valid until the program ends, and so do references to single menus
// and items, since the list is const and is not altered once built.
const std::vector<MenuDeclaration>& menuBarLayout() {
    static const std::vector<MenuDeclaration> menus = makeMenuBar();
    return menus;
}

} // namespace shv::mainwindow
