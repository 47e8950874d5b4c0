#include "tests/support/pdf/PdfReadback.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <regex>
#include <sstream>

#include "platform/ChildProcess.h"

extern char** environ;

namespace vocatrek::testing {

namespace {

constexpr std::chrono::seconds kToolLimit{30};

std::string RunTool(const std::vector<std::string>& argv) {
    const ChildRun run = RunChild(argv, EnvironmentWith(environ, {}), "", kToolLimit);
    if (!run.Succeeded()) {
        ADD_FAILURE() << argv[0] << " failed (started " << run.started << ", timed out "
                      << run.timedOut << ", status " << run.exitStatus << ")";
        return {};
    }
    return run.output;
}

// pdftotext writes a word's text as XHTML.
std::string Unescaped(std::string text) {
    static const std::pair<std::string_view, std::string_view> kEntities[] = {
        {"&lt;", "<"},   {"&gt;", ">"},  {"&quot;", "\""},
        {"&apos;", "'"}, {"&#39;", "'"}, {"&amp;", "&"}};
    for (const auto& [entity, character] : kEntities) {
        for (std::size_t at = text.find(entity); at != std::string::npos;
             at = text.find(entity, at + character.size()))
            text.replace(at, entity.size(), character);
    }
    return text;
}

}  // namespace

PdfSink SinkInto(std::string& bytes) {
    return [&bytes](std::string_view piece) {
        bytes.append(piece);
        return true;
    };
}

PdfFile::PdfFile(std::string_view bytes) {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern =
        std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/vocatrek-pdf-XXXXXX.pdf";
    const int fd = ::mkstemps(pattern.data(), 4);
    if (fd < 0) {
        ADD_FAILURE() << "cannot make " << pattern;
        return;
    }
    path_ = pattern;
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0) {
            ADD_FAILURE() << "cannot write " << path_;
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    ::close(fd);
}

PdfFile::~PdfFile() {
    if (!path_.empty()) ::unlink(path_.c_str());
}

PdfInfo ReadPdfInfo(std::string_view pdf) {
    const PdfFile file(pdf);
    PdfInfo info;
    // Every page's size: -l past the last page is taken as the last.
    const std::string out = RunTool({"pdfinfo", "-f", "1", "-l", "100000", file.Path()});
    std::istringstream lines(out);
    const std::regex pages(R"(^Pages:\s+(\d+))");
    const std::regex title(R"(^Title:\s+(.*)$)");
    const std::regex creator(R"(^Creator:\s+(.*)$)");
    const std::regex size(R"(^Page\s+\d+ size:\s+([0-9.]+) x ([0-9.]+) pts)");
    std::smatch m;
    for (std::string line; std::getline(lines, line);) {
        if (std::regex_search(line, m, pages))
            info.pages = std::stoi(m[1]);
        else if (std::regex_search(line, m, title))
            info.title = m[1];
        else if (std::regex_search(line, m, creator))
            info.creator = m[1];
        else if (std::regex_search(line, m, size))
            info.pageSizes.push_back({std::stod(m[1]), std::stod(m[2])});
    }
    return info;
}

std::vector<PdfPage> ReadPdfWords(std::string_view pdf) {
    const PdfFile file(pdf);
    const std::string out = RunTool({"pdftotext", "-bbox", "-enc", "UTF-8", file.Path(), "-"});
    std::vector<PdfPage> pages;
    const std::regex page(R"re(<page width="([0-9.]+)" height="([0-9.]+)">)re");
    const std::regex word(
        R"re(<word xMin="([-0-9.]+)" yMin="([-0-9.]+)" xMax="([-0-9.]+)" yMax="([-0-9.]+)">(.*)</word>)re");
    std::istringstream lines(out);
    std::smatch m;
    for (std::string line; std::getline(lines, line);) {
        if (std::regex_search(line, m, page)) {
            pages.push_back({{std::stod(m[1]), std::stod(m[2])}, {}});
        } else if (std::regex_search(line, m, word)) {
            if (pages.empty()) {
                ADD_FAILURE() << "a word before any page: " << line;
                continue;
            }
            const double xMin = std::stod(m[1]);
            const double yMin = std::stod(m[2]);
            pages.back().words.push_back(
                {Unescaped(m[5]), {xMin, yMin, std::stod(m[3]) - xMin, std::stod(m[4]) - yMin}});
        }
    }
    return pages;
}

std::vector<PdfFont> ReadPdfFonts(std::string_view pdf) {
    const PdfFile file(pdf);
    const std::string out = RunTool({"pdffonts", file.Path()});
    std::vector<PdfFont> fonts;
    std::istringstream lines(out);
    int number = 0;
    for (std::string line; std::getline(lines, line);) {
        if (++number <= 2 || line.empty()) continue;  // the heading and its rule
        // name type... encoding emb sub uni object ID: the last six
        // columns are single words.
        std::vector<std::string> columns;
        std::istringstream words(line);
        for (std::string w; words >> w;) columns.push_back(w);
        if (columns.size() < 7) {
            ADD_FAILURE() << "a pdffonts line with too few columns: " << line;
            continue;
        }
        const std::size_t n = columns.size();
        fonts.push_back({columns[0], columns[n - 5] == "yes", columns[n - 4] == "yes"});
    }
    return fonts;
}

std::vector<std::string> LinesWithin(const PdfPage& page, Rectangle area) {
    std::vector<PdfWord> words;
    for (const PdfWord& w : page.words) {
        const double x = w.box.left + w.box.width / 2;
        const double y = w.box.top + w.box.height / 2;
        if (x >= area.left && x <= area.Right() && y >= area.top && y <= area.Bottom())
            words.push_back(w);
    }
    std::stable_sort(words.begin(), words.end(),
                     [](const PdfWord& a, const PdfWord& b) { return a.box.top < b.box.top; });
    std::vector<std::vector<PdfWord>> rows;
    for (const PdfWord& w : words) {
        if (rows.empty() || w.box.top - rows.back().front().box.top > w.box.height / 4)
            rows.emplace_back();
        rows.back().push_back(w);
    }
    std::vector<std::string> lines;
    for (std::vector<PdfWord>& row : rows) {
        std::sort(row.begin(), row.end(),
                  [](const PdfWord& a, const PdfWord& b) { return a.box.left < b.box.left; });
        std::string line;
        for (const PdfWord& w : row) line += (line.empty() ? "" : " ") + w.text;
        lines.push_back(line);
    }
    return lines;
}

bool Inside(const Rectangle& inner, const Rectangle& outer, double slack) {
    return inner.left >= outer.left - slack && inner.top >= outer.top - slack &&
           inner.Right() <= outer.Right() + slack && inner.Bottom() <= outer.Bottom() + slack;
}

}  // namespace vocatrek::testing
