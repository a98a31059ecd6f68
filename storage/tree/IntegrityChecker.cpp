/*
 * Checks a catalogue file within one operation and gathers what it finds in a single report. After
 * the header is refreshed, a zone table is built from a copy of it and both are judged; checkTree
 * then walks the tree and hands over its pages, whose stored bytes are compared with the decoded
 * page and its zone. The page numbers noted on that walk afterwards show which zone slots hold
 * nothing. A finding does not stop the run, but a failed begin, an unreadable header or a file
 * without a tree ends it early.
 */
#include "storage/tree/IntegrityChecker.h"

#include "storage/container/ByteOrder.h"
#include "storage/container/PageImage.h"

#include <map>
#include <set>

namespace shv::storage {

namespace {

// `throughLog`: a pending log was judged by the recovery (read through, or rolled back) and
// waits for the next writer; its pointers are no fault.
void checkHeader(const FileHeader& header, const ZoneTable& zones, bool throughLog,
                 CheckReport& report) {
    if (header.ownAddress != 0) {
        report.add("header own address is " + std::to_string(header.ownAddress));
    }
    if (header.headerSize != format::kHeaderSize) {
        report.add("header size is " + std::to_string(header.headerSize));
    }
    if (throughLog) {
        // Nothing to say about the log pointers until a writer has copied the log home.
    } else if (header.logPending()) {
        report.add("a commit log is pending (log start " + std::to_string(header.logStart) +
                   ", log end " + std::to_string(header.logEnd) + ")");
    } else if (header.commitCounter != 0 && header.logStart != zones.logicalEnd()) {
        // A file whose commit counter is still 0 does not get here, whatever its log start is.
        report.add("log pointers " + std::to_string(header.logStart) +
                   " differ from the logical end " + std::to_string(zones.logicalEnd()));
    }
    // The top byte may go up to 253: 0xFDFFFFFF still passes, 0xFE000000 gives 254 and is
    // reported.
    if ((header.lastIdentifier >> 24) > 253) {
        report.add("the identifier counter is exhausted");
    }
    // The slot walk in checkFile starts at zone 1, so entries in zone 0 would go unnoticed there.
    if (header.zoneStart[0] != 0 || header.zoneEnd[0] != 0) {
        report.add("zone 0 is not empty");
    }
    if (Status s = zones.check(); !s) {
        report.add("the zone table is inconsistent (zones overlap, run backwards or hold part "
                   "of a slot)");
    }
}

// The bytes of one page as stored: own address, stored size against the zone, padding.
void checkImage(PhysicalFile& file, const Page& page, std::uint32_t units, CheckReport& report) {
    std::vector<std::uint8_t> image;
    const std::uint64_t address = format::pageAddress(page.number);
    const std::string name = "page " + std::to_string(page.number);
    if (Status s =
            file.readBytes(file.sourceAddress(address), image, units * format::kUnitSize, false);
        !s) {
        report.add(name + " cannot be read (" + statusText(s) + ")");
        return;
    }
    // The bytes may have been read from another place through sourceAddress(), but the page must
    // still carry its home address, so that is what is compared.
    if (byteorder::loadLe32(image, 0) != address) {
        report.add(name + " carries own address " + std::to_string(byteorder::loadLe32(image, 0)));
    }
    const std::size_t stored = storedSizeOf(image);
    if (format::roundedSize(stored) != image.size()) {
        report.add(name + " stored size " + std::to_string(stored) + " does not match zone " +
                   std::to_string(units));
        // Without a stored size that fits the slot, the start of the padding is unknown, and the
        // loop below could take content for padding.
        return;
    }
    for (std::size_t i = stored; i < image.size(); ++i) {
        if (image[i] != format::kPadding) {
            report.add(name + " padding byte at " + std::to_string(i) + " is not 0xB0");
            break;
        }
    }
    if (byteorder::loadLe16(image, 8) != page.computeSizeEstimate()) {
        report.add(name + " stored size estimate differs from the recomputed value");
    }
}

} // namespace

CheckReport checkFile(PhysicalFile& file) {
    CheckReport report;
    if (Status s = file.beginOperation(false); !s) {
        report.add("the file cannot be used (" + statusText(s) + ")");
        return report;
    }
    if (Status s = file.refresh(); !s) {
        report.add("the header cannot be read (" + statusText(s) + ")");
        (void)file.endOperation();
        return report;
    }
    // Copied so that the header and the zones built from it stay the same during the whole walk.
    const FileHeader header = file.header();
    const ZoneTable zones = ZoneTable::fromHeader(header);
    checkHeader(header, zones, file.recoveryPending(), report);
    if (!file.hasTree()) {
        (void)file.endOperation();
        return report;
    }
    std::map<std::int32_t, std::uint32_t> reached;
    // Slot sizes taken from an unsound table would mean nothing, so page images and empty slots
    // are then left unchecked.
    const bool zonesSound = zones.check().ok();
    checkTree(file, report, [&](const Page& page) {
        std::uint32_t units = 0;
        if (!zonesSound || !zones.zoneOf(page.number, units)) {
            report.add("page " + std::to_string(page.number) + " lies in no zone slot");
            return;
        }
        // Noted before the image is checked, so that a page with damaged bytes is not reported a
        // second time as an empty slot.
        reached[page.number] = units;
        checkImage(file, page, units, report);
    });
    if (zonesSound) {
        // A damaged table may claim millions of slots: name the first few empty ones only.
        constexpr int kMaxNamed = 10;
        // Counts over all zones together, which is why both loops test it.
        int named = 0;
        // `k` is both the zone number and the size of its slots in units: zone 3 from 10 to 19 has
        // slots 10, 13 and 16, and if only pages 10 and 16 were reached, slot 13 is named.
        for (std::uint32_t k = 1; k < format::kZoneCount && named < kMaxNamed; ++k) {
            for (std::uint32_t n = zones.start[k]; n < zones.end[k] && named < kMaxNamed; n += k) {
                if (reached.count(static_cast<std::int32_t>(n)) == 0) {
                    report.add("zone " + std::to_string(k) + " slot " + std::to_string(n) +
                               " holds no reachable page");
                    ++named;
                }
            }
        }
    }
    std::uint64_t length = 0;
    // The length is compared only when the query returns 0; a file longer than its logical end is
    // no finding.
    if (file.handle().length(length) == 0 && length < zones.logicalEnd()) {
        report.add("the file is shorter (" + std::to_string(length) + ") than its logical end " +
                   std::to_string(zones.logicalEnd()));
    }
    (void)file.endOperation();
    return report;
}

} // namespace shv::storage
