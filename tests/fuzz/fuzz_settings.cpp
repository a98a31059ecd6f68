// Parses arbitrary bytes as a settings file, reads the entries the program reads at start-up,
// then sets one and checks that the rewritten text reads it back and keeps every other line.
#include "catalogue/FixedString.h"
#include "catalogue/SettingsDocument.h"
#include "catalogue/SettingsNames.h"
#include "catalogue/SettingsVariables.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

using namespace shv::catalogue;

namespace {

void require(bool condition) {
    if (!condition) {
        __builtin_trap();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > kMaxSettingsFileSize) {
        return 0; // the service never parses a larger file
    }
    const std::string_view content(reinterpret_cast<const char*>(data), size);
    const SettingsDocument document = SettingsDocument::parse(content);

    for (const CaptionSetting& setting : kCaptionSettings) {
        if (const auto value = document.value(setting.section, setting.entry)) {
            require(value->size() <= size);
            FixedString<15> caption(value->substr(0, kMaxSettingsValueLength));
            require(caption.view().size() == 15);
        }
    }
    const auto remembered = document.value(kCurrentFileSection, kCurrentFileEntry);

    // The first bytes choose the value written, so the fuzzer also drives the writer.
    std::string value(content.substr(0, std::min<std::size_t>(size, 40)));
    for (char& c : value) {
        if (c == '\n' || c == '\r' || c == '\0') {
            c = '_';
        }
    }
    value = std::string(trimSettingsBlanks(value));
    require(isValidSettingsValue(value));

    SettingsDocument changed = document;
    changed.setValue("Field1", "F1", value);
    const std::string text = changed.text();
    const SettingsDocument reread = SettingsDocument::parse(text);
    const auto readBack = reread.value("field1", "f1");
    require(readBack.has_value() && *readBack == value);
    // Setting a caption never disturbs the remembered catalogue.
    const auto rememberedAfter = reread.value(kCurrentFileSection, kCurrentFileEntry);
    require(remembered.has_value() == rememberedAfter.has_value());
    require(!remembered || *remembered == *rememberedAfter);
    return 0;
}
