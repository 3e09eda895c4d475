// A console screen for tests: the characters a program's output leaves on a
// grid of rows and columns, with the lines scrolled off its top kept as
// history. It follows exactly what the progress board writes: text, line
// feed, carriage return, cursor up (ESC [ n A) and down (ESC [ n B), and
// erasing to the end of the line (ESC [ K) or of the screen (ESC [ J); a
// line wraps at the last column. A resize keeps the cursor's line on screen
// and cuts lines to the new width, as a console that does not rewrap.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace screen {

class ScreenModel {
public:
    ScreenModel(size_t rows, size_t columns);

    void feed(const std::string& bytes);
    void resize(size_t rows, size_t columns);

    // The screen's lines, trailing spaces dropped.
    std::vector<std::string> lines() const;
    // The lines scrolled off the top, oldest first, then the screen's.
    std::vector<std::string> everything() const;
    // Sequences it does not know, as they came; a board that writes any
    // would leave a screen the test cannot trust.
    const std::vector<std::string>& unknown() const { return unknown_; }

private:
    void put(char c);
    void lineFeed();
    void escape(char command, const std::string& digits);

    size_t rows_;
    size_t columns_;
    std::vector<std::string> grid_;
    std::vector<std::string> history_;
    std::vector<std::string> unknown_;
    size_t row_ = 0;
    size_t column_ = 0;
    std::string pending_;  // an escape sequence not yet whole
};

}  // namespace screen
