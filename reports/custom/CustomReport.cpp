/*
 * Turns print choices into a runnable report and into lists of range values. customReport resolves
 * the chosen caption to a key and a filter, lays out a band for each printable field whether
 * chosen or not, and leaves the choosing to renderBook, which reads the print flags when it runs.
 * Band names tie the parts together: the layout, the render loop and choosePrintedField share
 * those in kFieldBands. The callbacks hold a reference to the choices, while the captions are
 * needed only during the call. customRangeValues uses the same resolver, so a range list and the
 * filter concern the same field.
 */
#include "reports/custom/CustomReport.h"

#include "catalogue/BookTable.h"
#include "reports/view/BookView.h"

#include <algorithm>
#include <array>

namespace shv::reports {

namespace {

// Links a caption number to the spellings used for binding, ordering and filtering. Rows are tried
// from the top, so between equal captions the earlier row decides: if FIELD17 and FIELD18 both
// read "Shelf", that name gives MOV:CUSTOM1.
struct Resolution {
    int fieldNumber;
    const char* label;
    const char* key;
    const char* filterName; // the field's name as the filter spells it
};

// The order in which a sort-field name is compared with the captions.
constexpr std::array<Resolution, 16> kResolution = {{
    {1, "MOV:TITLE", "MOV:TITLEKEYKEY", "MOV:Title"},
    {3, "MOV:AUTHOR", "MOV:AUTHORKEYKEY", "MOV:author"},
    {4, "MOV:LOCATION", "MOV:LOCATIONKEY", "MOV:location"},
    {5, "MOV:EDITION", "MOV:EDITIONKEY", "MOV:edition"},
    {2, "MOV:CATEGORY", "MOV:CATEGORYKEY", "MOV:Category"},
    {6, "MOV:REVIEW", "MOV:REVIEWKEY", "MOV:Review"},
    {15, "MOV:RATING", "MOV:RATINGKEY", "MOV:Rating"},
    {9, "MOV:ISBN", "MOV:ISBNKEY", "MOV:ISBN"},
    {13, "MOV:CONDITION", "MOV:CONDITIONKEY", "MOV:Condition"},
    {12, "MOV:PUBLISHER", "MOV:PUBLISHERKEY", "MOV:Publisher"},
    {7, "MOV:LENGTH", "MOV:LENGTHKEY", "MOV:Length"},
    {8, "MOV:VALUE", "MOV:VALUEKEY", "MOV:Value"},
    {10, "MOV:COPYDATE", "MOV:COPYDATEKEY", "MOV:CopyDate"},
    {11, "MOV:PRINTDATE", "MOV:PRINTDATEKEY", "MOV:PrintDate"},
    {17, "MOV:CUSTOM1", "MOV:CUSTOM1KEY", "MOV:Custom1"},
    {18, "MOV:CUSTOM2", "MOV:CUSTOM2KEY", "MOV:Custom2"},
}};

// Takes off spaces but not tabs, and gives an empty view for a text of spaces. The result points
// into the caller's characters, so it must be used or copied while they exist.
std::string_view withoutTrailingBlanks(std::string_view text) {
    const auto end = text.find_last_not_of(' ');
    return end == std::string_view::npos ? std::string_view() : text.substr(0, end + 1);
}

// One band per printable field, in the order the report prints them.
struct FieldBand {
    // Must equal the name the layout gives the band, because renderBand fails for a name it cannot
    // find.
    const char* name;
    // A pointer to member, so that one loop can read or set the flag in whichever choices object
    // it is given.
    std::uint8_t CustomReportChoices::*flag;
    int fieldNumber;
    const char* label;
    const char* picture;
};
// This order is separate from that of kResolution: rating is seventh there and eighth here. Moving
// a row here changes the printed order and leaves the matching of captions alone.
constexpr std::array<FieldBand, 16> kFieldBands = {{
    {"title", &CustomReportChoices::PRINTTITLE, 1, "MOV:TITLE", "s45"},
    {"author", &CustomReportChoices::PRINTAUTHOR, 3, "MOV:AUTHOR", "s35"},
    {"location", &CustomReportChoices::PRINTLOCATION, 4, "MOV:LOCATION", "s35"},
    {"edition", &CustomReportChoices::PRINTEDITION, 5, "MOV:EDITION", "s35"},
    {"category", &CustomReportChoices::PRINTCATEGORY, 2, "MOV:CATEGORY", "s24"},
    {"condition", &CustomReportChoices::PRINTCONDITION, 13, "MOV:CONDITION", "s35"},
    {"publisher", &CustomReportChoices::PRINTPUBLISHER, 12, "MOV:PUBLISHER", "s35"},
    {"rating", &CustomReportChoices::PRINTRATING, 15, "MOV:RATING", "s15"},
    {"review", &CustomReportChoices::PRINTREVIEW, 6, "MOV:REVIEW", "s10"},
    {"printdate", &CustomReportChoices::PRINTPRINTDATE, 11, "MOV:PRINTDATE", "s15"},
    {"value", &CustomReportChoices::PRINTVALUE, 8, "MOV:VALUE", "N$9.2B"},
    {"length", &CustomReportChoices::PRINTLENGTH, 7, "MOV:LENGTH", "s15"},
    {"isbn", &CustomReportChoices::PRINTISBN, 9, "MOV:ISBN", "s18"},
    {"copydate", &CustomReportChoices::PRINTCOPYDATE, 10, "MOV:COPYDATE", "s15"},
    {"custom1", &CustomReportChoices::PRINTCUSTOM1, 17, "MOV:CUSTOM1", "s20"},
    {"custom2", &CustomReportChoices::PRINTCUSTOM2, 18, "MOV:CUSTOM2", "s20"},
}};

ReportItem textItem(QString words, QRect place, int pointSize, bool bold) {
    ReportItem item;
    item.kind = ReportItem::Kind::Text;
    item.text = std::move(words);
    item.place = place;
    item.font.pointSize = pointSize;
    item.font.bold = bold;
    return item;
}

// Puts the caption and the field's value on one row. The value is named by its label, which the
// engine looks up in the binding scope when the layout is opened.
ReportBand fieldBand(const FieldBand& field, const FieldCaptions& captions) {
    ReportBand band;
    band.name = QString::fromLatin1(field.name);
    // Height 0 lets the engine measure the band from its items: both start at 63 and are 167 high,
    // which gives 230.
    band.place = QRect(0, 0, 6000, 0);
    std::string caption(withoutTrailingBlanks(captions[field.fieldNumber]));
    if (field.fieldNumber == 10) {
        caption = caption.substr(0, 15); // the publish date's caption prints through "s15"
    }
    band.items.push_back(
        textItem(QString::fromStdString(caption), QRect(100, 63, 2656, 167), 8, true));
    ReportItem value;
    value.kind = ReportItem::Kind::Field;
    value.field = field.label;
    value.picture = field.picture;
    value.place = QRect(1500, 63, 2656, 167);
    value.font.pointSize = 8;
    if (field.fieldNumber == 1) {
        value.font.bold = true;
        value.font.italic = true;
    }
    band.items.push_back(value);
    return band;
}

// Builds the bands the render callback may ask for by name. A band added there needs a counterpart
// here, or the run stops with an error.
ReportLayout customLayout(const FieldCaptions& captions) {
    ReportLayout layout;
    layout.body = QRect(1000, 1000, 6000, 8000);

    ReportBand header;
    header.name = QStringLiteral("header");
    // Header and footer are placed on the page, not within the body. The header ends at 300 + 600
    // = 900, above the body's top at 1000, and the footer starts at 10005, below the body's end at
    // 9000.
    header.place = QRect(1000, 300, 6000, 600);
    ReportItem heading =
        textItem(QStringLiteral("Shelvarium - Custom Report"), QRect(0, 0, 6000, 323), 16, true);
    heading.alignment = Qt::AlignHCenter;
    heading.font.colour = QColor(0, 0, 128);
    header.items.push_back(heading);
    layout.header = header;

    ReportBand footer;
    footer.name = QStringLiteral("footer");
    footer.place = QRect(1000, 10005, 6000, 167);
    footer.items.push_back(textItem(QStringLiteral("Page #"), QRect(5177, 21, 0, 0), 8, false));
    ReportItem number;
    number.kind = ReportItem::Kind::PageNumber;
    number.place = QRect(5552, 9, 375, 208);
    number.alignment = Qt::AlignRight;
    number.font.pointSize = 8;
    footer.items.push_back(number);
    layout.footer = footer;

    for (const FieldBand& field : kFieldBands) {
        layout.details.push_back(fieldBand(field, captions));
    }

    ReportBand notes;
    notes.name = QStringLiteral("notes");
    // The height is left at 0 so that the band follows the length of the notes. A text needing 500
    // units makes it 263 + 500 = 763 high.
    notes.place = QRect(0, 0, 6000, 0);
    notes.items.push_back(textItem(QStringLiteral("Notes:"), QRect(100, 63, 0, 0), 8, true));
    ReportItem text;
    text.kind = ReportItem::Kind::TextBlock;
    text.field = "MOV:CONTENTS";
    text.place = QRect(400, 263, 5063, 0);
    text.font.pointSize = 8;
    text.font.bold = true;
    notes.items.push_back(text);
    layout.details.push_back(notes);

    ReportBand separator;
    separator.name = QStringLiteral("separator");
    separator.place = QRect(0, 0, 6000, 0);
    ReportItem line;
    line.kind = ReportItem::Kind::Line;
    line.place = QRect(94, 9, 5792, 0);
    line.lineWidth = 2;
    separator.items.push_back(line);
    layout.details.push_back(separator);
    return layout;
}

} // namespace

// The object is made on the first call and lasts until the program ends, which meets the lifetime
// a report's callbacks require.
CustomReportChoices& customChoices() {
    static CustomReportChoices choices;
    return choices;
}

std::optional<CustomField> resolveCustomKey(std::string_view name, const FieldCaptions& captions) {
    const std::string_view wanted = withoutTrailingBlanks(name);
    for (const Resolution& entry : kResolution) {
        std::string_view caption = captions[entry.fieldNumber];
        if (entry.fieldNumber == 10) {
            caption = caption.substr(0, 15); // FIELD10 holds 15 characters
        }
        // Blanks come off after the cut, since the cut can leave one at the end: "Date Published
        // On" is cut to "Date Published " and then compared as "Date Published".
        if (withoutTrailingBlanks(caption) != wanted) {
            continue;
        }
        const std::string field = entry.filterName;
        // RangeLow and RangeHigh are names that customReport binds, so they must be spelled alike
        // in both places. Both limits are included, and UPPER on both sides makes the comparison
        // ignore case.
        return CustomField{entry.fieldNumber, entry.label, entry.key,
                           "UPPER(" + field + ") >= UPPER(RangeLow) AND UPPER(" + field +
                               ") <= UPPER(RangeHigh)"};
    }
    return std::nullopt;
}

// Sets a flag and clears none, so a caller wanting a fresh selection must reset the choices first.
// "notes" is not in the table and gives false; its flag is PRINTBIGREVIEW.
bool choosePrintedField(CustomReportChoices& choices, std::string_view bandName) {
    const QString wanted =
        QString::fromUtf8(bandName.data(), static_cast<qsizetype>(bandName.size()));
    for (const FieldBand& field : kFieldBands) {
        if (wanted.compare(QLatin1String(field.name), Qt::CaseInsensitive) == 0) {
            choices.*field.flag = 1;
            return true;
        }
    }
    return false;
}

// The key and filter are fixed here from CUSTOMKEY, but the print flags are read at each
// rendering. A later change of CUSTOMKEY therefore needs a new procedure.
ReportProcedure customReport(CustomReportChoices& choices, const FieldCaptions& captions) {
    if (withoutTrailingBlanks(choices.RANGELOW).empty()) {
        choices.RANGELOW = "0";
    }
    if (withoutTrailingBlanks(choices.RANGEHIGH).empty()) {
        choices.RANGEHIGH = "zzzzzzzzzzzz";
    }
    ReportProcedure report;
    report.name = QStringLiteral("CUSTOMREPORT2");
    // A name that is no field's: every record in file order, without a filter.
    if (const auto field = resolveCustomKey(choices.CUSTOMKEY, captions)) {
        report.key = field->key;
        report.filter = field->filter;
    }
    report.layout = customLayout(captions);
    // The scope is given the addresses of the two strings, not copies made here, so the choices
    // must stay where they are during the run.
    report.bindVariables = [&choices](BindingScope& scope) {
        scope.bindText("RangeLow", &choices.RANGELOW);
        scope.bindText("RangeHigh", &choices.RANGEHIGH);
    };
    report.renderBook = [&choices](ReportEngine& engine) {
        // Prints the chosen bands in table order and stops at the first that fails. With title and
        // value chosen, a book gives the bands title, value and separator.
        for (const FieldBand& field : kFieldBands) {
            if (choices.*field.flag != 0 && !engine.renderBand(QString::fromLatin1(field.name))) {
                return false;
            }
        }
        if (choices.PRINTBIGREVIEW != 0 && !engine.renderBand(QStringLiteral("notes"))) {
            return false;
        }
        return engine.renderBand(QStringLiteral("separator"));
    };
    return report;
}

std::vector<std::string> customRangeValues(storage::FileInterface& files,
                                           storage::DeclaredFile& table, catalogue::BookRecord& MOV,
                                           std::string_view name, const FieldCaptions& captions,
                                           bool* failed) {
    // Cleared before the name is resolved, so an unknown name gives an empty list without counting
    // as a failure.
    if (failed != nullptr) {
        *failed = false;
    }
    std::vector<std::string> values;
    const auto field = resolveCustomKey(name, captions);
    if (!field) {
        return values;
    }
    BindingScope scope;
    scope.bindRecord(catalogue::kReelvarium, catalogue::recordBytes(MOV));
    const auto bound = scope.find(field->label);
    // One transaction over the read, so that the list is of one state of the catalogue.
    storage::DeclaredFile* const tables[] = {&table};
    // The label is checked first, so no transaction is begun when it is not bound and this return
    // has none to end.
    if (!bound || !files.logout(1, tables).ok()) {
        if (failed != nullptr) {
            *failed = true;
        }
        return values;
    }
    BookView view(files, table);
    // Record order: the header record is passed over by the view itself.
    if (!view.setOrder("").ok() || !view.open()) {
        (void)files.commit();
        // The transaction was ended just above; the result of that commit is dropped because this
        // path reports a failure anyway.
        if (failed != nullptr) {
            *failed = true;
        }
        return values;
    }
    for (;;) {
        const storage::Status status = view.next();
        if (!status) {
            // Error 33 ends the loop normally. Other errors also end it but set the flag, and the
            // values gathered so far are kept.
            if (status.error != 33 && failed != nullptr) {
                *failed = true;
            }
            break;
        }
        // The scope reads from MOV's bytes, so the value is copied out before the next record is
        // fetched.
        const std::string text(withoutTrailingBlanks(valueText(scope.value(*bound))));
        if (!text.empty()) {
            values.push_back(text);
        }
    }
    view.close();
    if (!files.commit().ok() && failed != nullptr) {
        *failed = true;
    }
    // unique removes only neighbouring equals, so sorting must come first. The order is by
    // character, which puts "10" before "9", and "Drama" and "drama" stay two entries.
    std::sort(values.begin(), values.end());
    values.erase(std::unique(values.begin(), values.end()), values.end());
    return values;
}

} // namespace shv::reports
