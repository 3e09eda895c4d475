/*
 * Replays console output onto a grid of characters. feed() hands plain bytes to put() and gathers
 * each escape sequence in `pending_`, which outlives the call, so a sequence split between two
 * calls is still read whole. put(), escape() and resize() share one cursor, and lines pushed off
 * the top go trimmed into `history_`, which everything() puts before the screen.
 */
#include "screen_model.h"

#include <algorithm>
#include <cstdlib>

namespace screen {
namespace {

std::string trimmed(std::string line) {
    // A line of only spaces becomes empty: npos + 1 wraps to 0.
    line.erase(line.find_last_not_of(' ') + 1);
    return line;
}

}  // namespace

ScreenModel::ScreenModel(size_t rows, size_t columns)
    : rows_(rows), columns_(columns), grid_(rows, std::string(columns, ' ')) {}

void ScreenModel::feed(const std::string& bytes) {
    for (char c : bytes) {
        if (pending_.empty() && c != '\033') {
            put(c);
            continue;
        }
        pending_ += c;
        if (pending_.size() == 2 && c != '[') {
            unknown_.push_back(pending_);
            pending_.clear();
        } else if (pending_.size() > 2 && (c < '0' || c > '9')) {
            // For ESC [ 1 2 A the size is 5, so substr(2, 2) gives "12". `pending_` is cleared
            // only afterwards, since escape() may copy it to `unknown_`.
            escape(c, pending_.substr(2, pending_.size() - 3));
            pending_.clear();
        }
    }
}

void ScreenModel::put(char c) {
    if (c == '\r') {
        column_ = 0;
    } else if (c == '\n') {
        lineFeed();
    } else {
        // A full line leaves the cursor at `columns_` and only the next character wraps, so text
        // exactly as wide as the screen adds no blank line.
        if (column_ == columns_) {
            column_ = 0;
            lineFeed();
        }
        grid_[row_][column_++] = c;
    }
}

void ScreenModel::lineFeed() {
    if (row_ + 1 < rows_) {
        ++row_;
        return;
    }
    history_.push_back(trimmed(grid_.front()));
    grid_.erase(grid_.begin());
    grid_.emplace_back(columns_, ' ');
}

void ScreenModel::escape(char command, const std::string& digits) {
    const size_t steps =
        digits.empty() ? 1 : std::max(std::strtoul(digits.c_str(), nullptr, 10), 1ul);
    const bool toTheEnd = digits.empty() || digits == "0";
    if (command == 'A') {
        row_ -= std::min(row_, steps);
    } else if (command == 'B') {
        row_ = std::min(rows_ - 1, row_ + steps);
    } else if (command == 'K' && toTheEnd) {
        grid_[row_].replace(column_, columns_ - column_, columns_ - column_, ' ');
    } else if (command == 'J' && toTheEnd) {
        grid_[row_].replace(column_, columns_ - column_, columns_ - column_, ' ');
        for (size_t row = row_ + 1; row < rows_; ++row) grid_[row].assign(columns_, ' ');
    } else {
        unknown_.push_back(pending_);
    }
    column_ = std::min(column_, columns_);
}

void ScreenModel::resize(size_t rows, size_t columns) {
    // With the cursor on row 7, shrinking to 5 rows moves three lines to history and leaves it on
    // row 4.
    while (row_ >= rows) {
        history_.push_back(trimmed(grid_.front()));
        grid_.erase(grid_.begin());
        --row_;
    }
    grid_.resize(rows, std::string(columns_, ' '));
    for (std::string& line : grid_) line.resize(columns, ' ');
    rows_ = rows;
    columns_ = columns;
    column_ = std::min(column_, columns_);
}

std::vector<std::string> ScreenModel::lines() const {
    std::vector<std::string> lines;
    for (const std::string& line : grid_) lines.push_back(trimmed(line));
    return lines;
}

std::vector<std::string> ScreenModel::everything() const {
    std::vector<std::string> all = history_;
    const std::vector<std::string> screen = lines();
    all.insert(all.end(), screen.begin(), screen.end());
    return all;
}

}  // namespace screen
