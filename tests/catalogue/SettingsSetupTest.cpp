/*
 * Checks how start-up fills the caption variables from the settings file and how the name of the
 * last catalogue is remembered. Tests write a file, by hand or through writeSetting, run the setup
 * on a SettingsVariables object and compare its fields. A caption that is missing or blank takes
 * its default, and one that is too long is cut to the size of its variable. The catalogue name has
 * its own read and write calls, separate from the captions.
 */
#include "catalogue/SettingsSetup.h"

#include "SettingsTestFixture.h"
#include "catalogue/SettingsFile.h"

#include <string>
#include <vector>

namespace shv::catalogue {
namespace {

using SettingsSetupTest = testing::SettingsTest;

// The order matters, because the list is compared position by position with the order in which
// forEachCaption visits the settings. The tenth text, "Publish Date", is for example the one DEF10
// and FIELD10 must hold.
const std::vector<std::string> kDefaultCaptions = {
    "Title",  "Category", "Author",       "Location",  "Edition",   "Review",    "Length",
    "Value",  "ISBN",     "Publish Date", "PrintDate", "Publisher", "Condition", "Buy Price",
    "Rating", "Buy Date", "Custom1",      "Custom2",   "US",        "mdy",       "1",
    "1"};

std::vector<std::string> captionsInUse(const SettingsVariables& variables) {
    std::vector<std::string> captions;
    // The parameters are generic because the caption variables hold different lengths, such as 9
    // characters in FIELD1 and 15 in FIELD10. Just the variable in use, the last argument, is
    // collected.
    variables.forEachCaption([&](const CaptionSetting&, const auto&, const auto& field) {
        captions.push_back(field.text());
    });
    return captions;
}

TEST_F(SettingsSetupTest, WithoutASettingsFileEveryCaptionIsItsDefault) {
    SettingsVariables variables;
    // Setup must overwrite what was there before: without a file, FIELD3 has to become "Author"
    // again.
    variables.FIELD3.assign("stale");
    setupInitVariables(variables);
    EXPECT_EQ(captionsInUse(variables), kDefaultCaptions);
    EXPECT_EQ(variables.DEF10.text(), "Publish Date");
    EXPECT_EQ(variables.DEFCURR.text(), "US");
    EXPECT_EQ(variables.DEFFONTSIZE.text(), "1");
    EXPECT_EQ(variables.FIELD10.text(), "Publish Date");
    EXPECT_EQ(variables.FIELDDATE.text(), "mdy");
    EXPECT_TRUE(settingsDirNames().empty()); // start-up writes nothing
}

TEST_F(SettingsSetupTest, SavedCaptionsAreReadCutAndBlankOnesFallBack) {
    writeFile(settingsPath(), "[FIELD1]\n"
                              "F1=Book Title!\n" // 12 characters, cut to 9
                              "[field3]\n"
                              "f3=   \n" // blank counts as missing
                              "[field10]\n"
                              "f10=Date of Publishing\n" // 20 characters, cut to 15
                              "[field17]\n"
                              "f17=Shelf\n"
                              "[FieldCurr]\n"
                              "FCURR=EUR\n");
    SettingsVariables variables;
    // The blank f3 is present in the file as an empty value, so falling back just for missing
    // entries would leave FIELD3 empty. FIELD2 and FIELDFONT have no section here and take their
    // defaults.
    setupInitVariables(variables);
    EXPECT_EQ(variables.FIELD1.text(), "Book Titl");
    EXPECT_EQ(variables.FIELD3.text(), "Author");
    EXPECT_EQ(variables.FIELD10.text(), "Date of Publish");
    EXPECT_EQ(variables.FIELD17.text(), "Shelf");
    EXPECT_EQ(variables.FIELDCURR.text(), "EUR");
    EXPECT_EQ(variables.FIELD2.text(), "Category");
    EXPECT_EQ(variables.FIELDFONT.text(), "1");
    EXPECT_EQ(variables.DEF1.text(), "Title"); // defaults are never taken from the file
}

TEST_F(SettingsSetupTest, CaptionsAreNotValidatedBeyondTheirLength) {
    // The same caption twice, differing only in case, is accepted as it stands.
    writeFile(settingsPath(), "[field1]\nf1=title\n[field2]\nf2=TITLE\n");
    SettingsVariables variables;
    setupInitVariables(variables);
    EXPECT_EQ(variables.FIELD1.text(), "title");
    EXPECT_EQ(variables.FIELD2.text(), "TITLE");
}

TEST_F(SettingsSetupTest, EveryCaptionHasItsOwnSectionAndEntry) {
    // Written under every setting's own names, each caption comes back in its own variable.
    for (const CaptionSetting& setting : kCaptionSettings) {
        // The value is built from the entry name, so an entry spelled f10 stores "xf10". These
        // texts must fit their variables, since a cut caption would no longer equal the expected
        // one.
        ASSERT_TRUE(writeSetting(setting.section, setting.entry, "x" + std::string(setting.entry),
                                 "Shelvarium.INI"));
    }
    SettingsVariables variables;
    setupInitVariables(variables);
    std::vector<std::string> expected;
    // Expected captions follow the order of kCaptionSettings, so the comparison also requires
    // forEachCaption to visit the settings in that order.
    for (const CaptionSetting& setting : kCaptionSettings) {
        expected.push_back("x" + std::string(setting.entry));
    }
    EXPECT_EQ(captionsInUse(variables), expected);
}

TEST_F(SettingsSetupTest, TheGlobalVariablesAreFilledFromTheSettingsFolder) {
    writeFile(settingsPath(), "[field4]\nf4=Shelf\n");
    // Takes no argument: it fills the object that settingsVariables() returns by reference.
    SETUPINITVARIABLES();
    EXPECT_EQ(settingsVariables().FIELD4.text(), "Shelf");
    EXPECT_EQ(settingsVariables().FIELD5.text(), "Edition");
    // That object is shared by the whole process, so it is reset here, or "Shelf" would still be
    // in it for later tests.
    settingsVariables() = SettingsVariables{};
}

TEST_F(SettingsSetupTest, TheFirstLoadCreatesTheFileWithTheCatalogue) {
    SettingsVariables variables;
    // Reading with no file present is not an error; the variable just stays blank.
    readCatalogueFileSetting(variables);
    EXPECT_TRUE(variables.REELVARIUMFILE.isBlank());

    variables.REELVARIUMFILE.assign("Example.shv");
    ASSERT_TRUE(writeCatalogueFileSetting(variables));
    EXPECT_EQ(readFile(settingsPath()), "[CurrentFile]\nReelvariumFile=Example.shv\n");

    // A second, fresh object shows that the name comes from the file and not from the variable
    // assigned above.
    SettingsVariables later;
    readCatalogueFileSetting(later);
    EXPECT_EQ(later.REELVARIUMFILE.text(), "Example.shv");
}

TEST_F(SettingsSetupTest, RememberedCatalogueIsCutTo100Characters) {
    // The path has 1 + 120 + 10 = 131 characters. The first 100 are the slash and 99 d's, so the
    // file name at the end is lost.
    const std::string longPath = "/" + std::string(120, 'd') + "/books.shv";
    writeFile(settingsPath(), "[currentfile]\nreelvariumfile=" + longPath + "\n");
    SettingsVariables variables;
    readCatalogueFileSetting(variables);
    EXPECT_EQ(variables.REELVARIUMFILE.text(), longPath.substr(0, 100));
}

} // namespace
} // namespace shv::catalogue
