// Debian's chromium, headless, on a page a test saved: the DOM it built
// from the page, a screenshot and a print to PDF. Everything chromium keeps
// (profile, caches, its home) is in the folder given, no run outlives its
// time-out, and it is told to fetch nothing of its own.
#pragma once

#include <string>
#include <vector>

namespace tavctltest {

// True when "chromium" is a program on PATH.
bool chromiumInstalled();

class HeadlessChromium {
public:
    // Chromium's own files go into `folder`, which the test owns.
    explicit HeadlessChromium(std::string folder);

    // The DOM of the page file `page` once loaded, serialised; false and
    // why in `error` when chromium gave none in time.
    bool dumpDom(const std::string& page, std::string& dom, std::string& error);
    // A PNG of the page's first `width` x `height` pixels in `png`.
    bool screenshot(const std::string& page, const std::string& png, int width, int height,
                    std::string& error);
    // The page printed, as on paper, to the PDF file `pdf`.
    bool printToPdf(const std::string& page, const std::string& pdf, std::string& error);

private:
    // Runs chromium on `page` with `options`, its standard output into
    // `output`; false when it failed or ran out of time.
    bool run(const std::vector<std::string>& options, const std::string& page,
             const std::string& output, std::string& error);

    std::string folder_;
    int runs_ = 0;
};

// The file URL of the absolute path `path`.
std::string fileUrl(const std::string& path);

}  // namespace tavctltest
