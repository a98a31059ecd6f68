// Filter expressions of the report views: any text must be refused with a message or parsed
// into a filter that evaluates against a book record without fault.
#include "catalogue/BookRecord.h"
#include "catalogue/BookTable.h"
#include "reports/view/ViewFilter.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static shv::catalogue::BookRecord MOV;
    static std::string low = "B";
    static std::string high = "c";
    static shv::reports::BindingScope scope = [] {
        shv::reports::BindingScope made;
        made.bindRecord(shv::catalogue::kReelvarium, shv::catalogue::recordBytes(MOV));
        made.bindText("RangeLow", &low);
        made.bindText("RangeHigh", &high);
        MOV.TITLE = "Bleak House";
        MOV.AUTHOR = "Dickens";
        return made;
    }();
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto filter = shv::reports::ViewFilter::prepare(text, scope);
    if (filter.ok()) {
        (void)filter->passes(scope);
    } else if (filter.message().empty()) {
        __builtin_trap(); // a refusal always says why
    }
    return 0;
}
