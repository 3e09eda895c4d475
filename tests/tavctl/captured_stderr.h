// Standard error into a file while it lives: what the progress board shows.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "test_fixtures.h"

// Redirects descriptor 2 itself, not just the stdio stream, so direct writes to the descriptor are
// caught too.
class CapturedStderr {
public:
    explicit CapturedStderr(const std::string& path) : path_(path) {
        // Text buffered earlier must go to the old target before the switch.
        std::fflush(stderr);
        saved_ = ::dup(2);
        const int file = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(file, 2);
        ::close(file);
    }
    ~CapturedStderr() {
        // Flushed while descriptor 2 still points to the file, so late output is not sent to the
        // restored target.
        std::fflush(stderr);
        ::dup2(saved_, 2);
        ::close(saved_);
    }
    CapturedStderr(const CapturedStderr&) = delete;
    CapturedStderr& operator=(const CapturedStderr&) = delete;
    std::string text() const { return termsim::readWholeFile(path_); }

private:
    std::string path_;
    int saved_;
};
