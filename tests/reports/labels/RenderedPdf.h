#pragma once

#include "reports/ReportGlobals.h"
#include "reports/engine/ReportEngine.h"
#include "reports/run/ReportRun.h"
#include "tests/catalogue/CatalogueFixture.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <vector>

namespace shv::reports::testing {

// Runs a report over a small catalogue through the report run, writes its pages as a PDF the
// way the command-line tool does and reads the PDF back with poppler's pdftotext, a reader
// independent of the code that drew it.
class RenderedPdfFixture : public catalogue::test::CatalogueFixture {
protected:
    void SetUp() override {
        if (QStandardPaths::findExecutable("pdftotext").isEmpty()) {
            GTEST_SKIP() << "poppler-utils is not installed (scripts/setup installs it)";
        }
        ASSERT_TRUE(folder.isValid());
        pdf = folder.filePath("out.pdf");
    }

    // Renders the procedure; returns the number of pages written (0: the run ended without
    // pages).
    int render(const ReportProcedure& procedure) {
        declare();
        int pages = 0;
        ReportRunSteps steps;
        steps.timerInterval = 0;
        steps.askPageRange = [](QWidget*) { return PageRangeChoice{}; };
        steps.preview = [this, &pages](PrintPreviewQueue& queue, QWidget*) {
            pages = static_cast<int>(queue.records());
            QString error;
            EXPECT_TRUE(writePdf(queue, pdf, &error)) << error.toStdString();
            return kResponseCancelled;
        };
        steps.warn = [](int number, const QString&, QWidget*) {
            ADD_FAILURE() << "warning " << number;
        };
        ReportRun run({files(), REELVARIUM, MOV, nullptr}, procedure, steps);
        run.run();
        shv::reports::REELVARIUM.USED = 0;
        return pages;
    }

    // The text lines of one page (1-based) as pdftotext lays them out, blanks simplified.
    QStringList pageLines(int page) const {
        QProcess process;
        process.start("pdftotext", {"-layout", "-f", QString::number(page), "-l",
                                    QString::number(page), pdf, "-"});
        EXPECT_TRUE(process.waitForFinished(60000));
        QStringList lines;
        for (const QString& line : QString::fromUtf8(process.readAllStandardOutput()).split('\n')) {
            if (const QString simplified = line.simplified(); !simplified.isEmpty()) {
                lines.push_back(simplified);
            }
        }
        return lines;
    }

    // The words of a page with their boxes in points, as pdftotext -bbox gives them.
    struct Word {
        QString text;
        double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
    };
    std::vector<Word> pageWords(int page) const {
        QProcess process;
        process.start("pdftotext", {"-bbox", "-f", QString::number(page), "-l",
                                    QString::number(page), pdf, "-"});
        EXPECT_TRUE(process.waitForFinished(60000));
        std::vector<Word> words;
        const QString html = QString::fromUtf8(process.readAllStandardOutput());
        static const QRegularExpression pattern(
            R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re");
        for (auto match = pattern.globalMatch(html); match.hasNext();) {
            const auto found = match.next();
            words.push_back({found.captured(5), found.captured(1).toDouble(),
                             found.captured(2).toDouble(), found.captured(3).toDouble(),
                             found.captured(4).toDouble()});
        }
        return words;
    }

    QTemporaryDir folder;
    QString pdf;
};

} // namespace shv::reports::testing
