/*
 * Runs chromium as a child process on a saved page and turns its end into true, or false with a
 * reason. The DOM dump, the screenshot and the PDF print differ in their options and output file;
 * all three go through run, which builds the command line, starts the process, waits and words a
 * failure. They share a run counter that numbers the files, so each caller must build its output
 * name before run moves the counter on. The search of PATH stands apart and starts nothing.
 */
#include "headless_chromium.h"

#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>

#include "host_process.h"

namespace tavctltest {
namespace {

// A page of a few screens loads in well under a second; a minute allows
// for a loaded machine, and a hung chromium is killed after it.
constexpr unsigned kRunLimitMs = 60000;
constexpr unsigned kStopLimitMs = 5000;

// What keeps a headless run to the page: no sandbox (tests may run as
// root), no GPU, and none of the browser's own downloads and first-run steps.
const char* const kQuietOptions[] = {
    "--headless",
    "--no-sandbox",
    "--disable-gpu",
    "--no-first-run",
    "--no-default-browser-check",
    "--disable-extensions",
    "--disable-sync",
    "--disable-background-networking",
    "--disable-component-update",
    "--hide-scrollbars",
};

// A file that cannot be opened gives the same empty string as an empty one, so callers cannot tell
// the two apart: dumpDom takes both as a failure, and run's message just ends after the colon.
std::string readFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

}  // namespace

bool chromiumInstalled() {
    // With PATH unset the list is empty, the loop never runs and the answer is false.
    const char* path = std::getenv("PATH");
    std::stringstream folders(path ? path : "");
    for (std::string folder; std::getline(folders, folder, ':');) {
        // An empty entry is skipped, as it would otherwise become "/chromium" at the root.
        if (!folder.empty() && ::access((folder + "/chromium").c_str(), X_OK) == 0) return true;
    }
    return false;
}

HeadlessChromium::HeadlessChromium(std::string folder) : folder_(std::move(folder)) {}

std::string fileUrl(const std::string& path) {
    std::string url = "file://";
    // The path is taken byte by byte as unsigned char, because isalnum is undefined for negative
    // values. A space becomes %20, and a two-byte UTF-8 letter such as c3 a9 becomes %C3%A9.
    for (unsigned char c : path) {
        if (std::isalnum(c) ||
            std::string("/-._~").find(static_cast<char>(c)) != std::string::npos) {
            url += static_cast<char>(c);
            continue;
        }
        // Room for the percent sign, two hex digits and the closing NUL; a byte is at most 255, so
        // two digits are enough.
        char escaped[4];
        std::snprintf(escaped, sizeof escaped, "%%%02X", c);
        url += escaped;
    }
    return url;
}

bool HeadlessChromium::run(const std::vector<std::string>& options, const std::string& page,
                           const std::string& output, std::string& error) {
    const std::string home = folder_ + "/home";
    std::filesystem::create_directories(home);
    // Its home and caches in the test's folder: chromium keeps crash
    // reports and settings there even with a profile of its own.
    std::vector<std::string> words = {"env",
                                      "HOME=" + home,
                                      "XDG_CONFIG_HOME=" + home + "/config",
                                      "XDG_CACHE_HOME=" + home + "/cache",
                                      "chromium",
                                      "--user-data-dir=" + folder_ + "/profile"};
    words.insert(words.end(), std::begin(kQuietOptions), std::end(kQuietOptions));
    words.insert(words.end(), options.begin(), options.end());
    // The page goes last, after the fixed options and the caller's, and as a URL, so a space or
    // "#" in its path is not misread.
    words.push_back(fileUrl(page));
    // The counter moves here, before the start, so a run that fails to start uses up its number
    // too.
    const std::string errors = folder_ + "/run-" + std::to_string(++runs_) + ".err";
    std::unique_ptr<fixture::HostProcess> chromium =
        fixture::HostProcess::start(words, output, errors, folder_, error);
    if (!chromium) return false;
    const int status = chromium->awaitExit(kRunLimitMs);
    // -1 is taken as still running at the limit; the process is killed before returning.
    if (status == -1) {
        chromium->stop(fixture::Signal::Kill, kStopLimitMs);
        error = "chromium did not end within " + std::to_string(kRunLimitMs / 1000) + " s";
        return false;
    }
    if (status != 0) {
        error = "chromium ended with status " + std::to_string(status) + ": " + readFile(errors);
        return false;
    }
    return true;
}

bool HeadlessChromium::dumpDom(const std::string& page, std::string& dom, std::string& error) {
    // One more than the counter, since run has yet to raise it: the first run writes dom-1.html
    // next to run-1.err.
    const std::string output = folder_ + "/dom-" + std::to_string(runs_ + 1) + ".html";
    if (!run({"--dump-dom"}, page, output, error)) return false;
    dom = readFile(output);
    // Status 0 with nothing written still counts as a failure, and run has set no reason then, so
    // one is given here.
    if (dom.empty()) error = "chromium gave an empty DOM";
    return !dom.empty();
}

bool HeadlessChromium::screenshot(const std::string& page, const std::string& png, int width,
                                  int height, std::string& error) {
    const std::string output = folder_ + "/screenshot-" + std::to_string(runs_ + 1) + ".out";
    // The picture goes to `png`; `output` takes only what chromium prints. The result tells of the
    // exit status, not of the picture.
    return run({"--screenshot=" + png,
                "--window-size=" + std::to_string(width) + "," + std::to_string(height)},
               page, output, error);
}

bool HeadlessChromium::printToPdf(const std::string& page, const std::string& pdf,
                                  std::string& error) {
    const std::string output = folder_ + "/print-" + std::to_string(runs_ + 1) + ".out";
    return run({"--print-to-pdf=" + pdf, "--no-pdf-header-footer"}, page, output, error);
}

}  // namespace tavctltest
