// The report benchmark: a generated collection written as a catalogue, then `shv report`
// rendering the demonstration title listing of it into a PDF, timed from outside with the
// child's peak memory (resident set) taken from the kernel.
//
//   shv_report_bench --shv PATH --work-dir DIR [--books N[,N...]] [--reports NAME[,NAME...]]
//                    [--repetitions N] [--keep]
#include "bench/BookGenerator.h"
#include "catalogue/BookRecord.h"
#include "catalogue/CatalogueFile.h"
#include "storage/driver/StorageSession.h"
#include "storage/os/OsFile.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using shv::storage::Status;

// Fills one record buffer again and again and appends it: first the header, then the books, so the
// file ends up with books + 1 records. It returns false at the first call that fails.
bool writeCatalogue(const std::string& path, std::uint32_t books) {
    shv::storage::StorageSession session(shv::storage::os::realFileSystem());
    shv::catalogue::BookRecord MOV;
    shv::storage::DeclaredFile REELVARIUM;
    // Ties the record to the declared file. The appends below name only the file, and what they
    // write is whatever MOV holds at that moment.
    shv::catalogue::declareReelvarium(REELVARIUM, MOV, path);
    shv::storage::FileInterface& files = session.files();
    const shv::bench::BookGenerator generator;
    if (!files.create(REELVARIUM).ok() ||
        !files.open(REELVARIUM, shv::catalogue::kCatalogueOpenMode).ok() ||
        !files.stream(REELVARIUM).ok()) {
        return false;
    }
    generator.header(MOV);
    if (!files.append(REELVARIUM).ok()) {
        return false;
    }
    for (std::uint32_t i = 0; i < books; ++i) {
        generator.book(i, MOV);
        if (!files.append(REELVARIUM).ok()) {
            return false;
        }
    }
    // The keys are built once, after the last record is written, rather than kept up with each
    // append. The order matters, and a failing step skips those after it.
    return files.flush(REELVARIUM).ok() && files.build(REELVARIUM).ok() &&
           files.close(REELVARIUM).ok();
}

// The defaults describe a failed run; seconds and peakKilobytes count only when ok is true.
struct Measured {
    bool ok = false;
    double seconds = 0;
    long peakKilobytes = 0;
};

// Starts the program as a child process and waits for it. The clock starts before the fork, so
// process creation and program loading are part of the time, as they are for a user at the command
// line.
Measured runReport(const std::string& shv, const std::string& catalogue, const std::string& report,
                   const std::string& pdf) {
    Measured measured;
    const auto start = std::chrono::steady_clock::now();
    // Table rows still in the buffer would be copied into the child by fork and written a second
    // time when the child reopens stdout.
    std::fflush(stdout);
    const pid_t child = fork();
    if (child < 0) {
        return measured;
    }
    if (child == 0) {
        // The report's own output is not part of the figures.
        std::freopen("/dev/null", "w", stdout);
        // The path is given twice, as the file to run and as the child's argv[0]. PATH is not
        // searched, so a bare name means a file in the current directory. The call returns only
        // when it fails.
        execl(shv.c_str(), shv.c_str(), "report", catalogue.c_str(), report.c_str(), "--pdf",
              pdf.c_str(), static_cast<char*>(nullptr));
        // Leaves without running the parent's exit handlers or flushing its copied buffers. The
        // parent sees a non-zero status and reports the run as failed.
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    // wait4 gives the resource use of this one child, so the peak of one run is not mixed with
    // that of earlier, larger ones.
    if (wait4(child, &status, 0, &usage) != child) {
        return measured;
    }
    measured.seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    measured.peakKilobytes = usage.ru_maxrss;
    // A child ended by a signal has no exit status and counts as failed too.
    measured.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return measured;
}

// Splits at the commas: "10000,100000" has its comma at 5, so characters 0 to 4 give 10000 and the
// rest from 6 gives 100000. An empty text gives an empty list, a trailing comma adds nothing, and
// a part without digits becomes 0.
std::vector<std::uint32_t> parseCounts(const std::string& text) {
    std::vector<std::uint32_t> counts;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t comma = text.find(',', start);
        counts.push_back(static_cast<std::uint32_t>(
            std::strtoul(text.substr(start, comma - start).c_str(), nullptr, 10)));
        if (comma == std::string::npos) {
            break;
        }
        start = comma + 1;
    }
    return counts;
}

} // namespace

int main(int argc, char** argv) {
    std::string shv;
    std::string work = ".";
    std::vector<std::uint32_t> counts = {10000, 100000};
    int repetitions = 3;
    bool keep = false;
    std::vector<std::string> reports = {"TITLELISTING"};
    for (int i = 1; i < argc; i += 2) {
        const std::string option = argv[i];
        if (option == "--keep") {
            keep = true; // leave the catalogues and PDFs in the work folder
            // This option has no value, so the step back turns the loop's advance of two into one.
            --i;
            continue;
        }
        if (i + 1 >= argc) {
            std::fprintf(stderr, "%s needs a value\n", option.c_str());
            return 2;
        }
        const std::string value = argv[i + 1];
        if (option == "--shv") {
            shv = value;
        } else if (option == "--work-dir") {
            work = value;
        } else if (option == "--books") {
            counts = parseCounts(value);
        } else if (option == "--reports") {
            // The names given replace the default report instead of adding to it.
            reports.clear();
            std::size_t start = 0;
            while (start <= value.size()) {
                const std::size_t comma = value.find(',', start);
                reports.push_back(value.substr(start, comma - start));
                if (comma == std::string::npos) {
                    break;
                }
                start = comma + 1;
            }
        } else if (option == "--repetitions") {
            // Text that is not a number gives 0 and is raised to one run.
            repetitions = std::max(1, std::atoi(value.c_str()));
        } else {
            std::fprintf(stderr, "unknown option %s\n", option.c_str());
            return 2;
        }
    }
    if (shv.empty()) {
        std::fprintf(stderr, "usage: shv_report_bench --shv PATH --work-dir DIR "
                             "[--books N[,N...]] [--repetitions N]\n");
        return 2;
    }
    std::printf("| report | books | pages | PDF size | time (median of %d) | peak memory |\n",
                repetitions);
    std::printf("|---|---:|---:|---:|---:|---:|\n");
    int failures = 0;
    for (const std::uint32_t books : counts) {
        const std::string catalogue = work + "/report-" + std::to_string(books) + ".shv";
        // The PDF's name depends on the book count alone, so each run writes to the same path.
        // With --keep, what remains for a count is the PDF of the last report rendered.
        const std::string pdf = work + "/report-" + std::to_string(books) + ".pdf";
        // Clears away a catalogue left by an earlier run with --keep; it is no error if there is
        // none.
        std::filesystem::remove(catalogue);
        if (!writeCatalogue(catalogue, books)) {
            std::fprintf(stderr, "cannot write the catalogue of %u books\n", books);
            return 1;
        }
        for (const std::string& report : reports) {
            std::vector<double> times;
            long peak = 0;
            for (int run = 0; run < repetitions; ++run) {
                const Measured measured = runReport(shv, catalogue, report, pdf);
                if (!measured.ok) {
                    std::fprintf(stderr, "shv report %s failed for %u books\n", report.c_str(),
                                 books);
                    ++failures;
                    // Gives up on this report but goes on with the next. Runs that succeeded
                    // before the failure still produce a row, and the program's exit code becomes
                    // 1.
                    break;
                }
                times.push_back(measured.seconds);
                peak = std::max(peak, measured.peakKilobytes);
            }
            if (times.empty()) {
                continue;
            }
            // Needed for the median taken below by index: of three times it is element 1, of an
            // even number the upper middle one.
            std::sort(times.begin(), times.end());
            // The page count is in the PDF's page tree; pdfinfo reads it.
            std::string pages = "?";
            // sed prints only the line that starts with "Pages:", without that label. If pdfinfo
            // is not installed nothing is printed and the column keeps its "?".
            const std::string command =
                "pdfinfo '" + pdf + "' 2>/dev/null | sed -n 's/^Pages: *//p'";
            if (FILE* info = popen(command.c_str(), "r")) {
                char line[64] = {};
                if (std::fgets(line, sizeof line, info) != nullptr) {
                    pages = std::string(line);
                    // Cuts the line end. For a line of blanks only, the search gives npos, and
                    // npos + 1 wraps to 0, so the whole text is erased.
                    pages.erase(pages.find_last_not_of("\n ") + 1);
                }
                pclose(info);
            }
            const auto size = std::filesystem::file_size(pdf);
            // The time is the median of the runs but the memory is the highest of them. The PDF
            // size is in millions of bytes, while the memory is kilobytes divided by 1024.
            std::printf("| %s | %u | %s | %.1f MB | %.2f s | %.0f MB |\n", report.c_str(), books,
                        pages.c_str(), static_cast<double>(size) / 1e6, times[times.size() / 2],
                        static_cast<double>(peak) / 1024.0);
            std::fflush(stdout);
        }
        // Done only after the last report, because all reports of this count read the same
        // catalogue.
        if (!keep) {
            std::filesystem::remove(catalogue);
            std::filesystem::remove(pdf);
        }
    }
    return failures == 0 ? 0 : 1;
}
