// The twin benchmark: two builds of the engine in one process, each workload run on one and then
// on the other, again and again, so that the machine's changing load falls on both alike. It
// prints, per workload, the median of the second build's time over the first's, taken pair by
// pair, with every pair's ratio.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#define TWIN_DECLARE(side)                                                                         \
    namespace side {                                                                               \
    struct Side;                                                                                   \
    bool installVfs();                                                                             \
    Side* makeSide(unsigned books, const std::string& workRoot);                                   \
    bool knowsWorkload(const char* name);                                                          \
    double engineSeconds(Side& side, const char* name);                                            \
    }
TWIN_DECLARE(twinA)
TWIN_DECLARE(twinB)

namespace {

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 5) {
        std::fprintf(stderr, "usage: twin BOOKS PAIRS WORK_DIR WORKLOAD...\n");
        return 2;
    }
    const unsigned books = static_cast<unsigned>(std::atoi(argv[1]));
    const int pairs = std::atoi(argv[2]);
    const std::string workDir = argv[3];
    if (books == 0 || pairs <= 0 || !twinA::installVfs()) {
        return 2;
    }
    twinA::Side* first = twinA::makeSide(books, workDir + "/twin-first");
    twinB::Side* second = twinB::makeSide(books, workDir + "/twin-second");
    if (first == nullptr || second == nullptr) {
        return 1;
    }
    for (int i = 4; i < argc; ++i) {
        const char* name = argv[i];
        if (!twinA::knowsWorkload(name) || !twinB::knowsWorkload(name)) {
            std::fprintf(stderr, "twin: no workload %s\n", name);
            return 2;
        }
        std::vector<double> ratios, firstTimes, secondTimes;
        for (int pair = 0; pair < pairs; ++pair) {
            // Each build goes first in every other pair.
            double a = 0, b = 0;
            if (pair % 2 == 0) {
                a = twinA::engineSeconds(*first, name);
                b = twinB::engineSeconds(*second, name);
            } else {
                b = twinB::engineSeconds(*second, name);
                a = twinA::engineSeconds(*first, name);
            }
            if (a <= 0 || b <= 0) {
                return 1;
            }
            firstTimes.push_back(a);
            secondTimes.push_back(b);
            ratios.push_back(b / a);
        }
        std::printf("%-8s second/first %.3f  (first %.3f s, second %.3f s; pairs:", name,
                    median(ratios), median(firstTimes), median(secondTimes));
        for (const double ratio : ratios) {
            std::printf(" %.2f", ratio);
        }
        std::printf(")\n");
        std::fflush(stdout);
    }
    return 0;
}
