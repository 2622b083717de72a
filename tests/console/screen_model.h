// SPDX-License-Identifier: GPL-3.0-or-later
// A small model of the 80 x 25 terminal for the console's unit tests: it
// plays the bytes the console wrote (cursor position, erase display, erase to
// line end, reverse video on and off, line feeds) onto a grid of cells, so a
// test can ask what a person would see at a (column, row).
#pragma once

#include <string>

class ScreenModel {
  public:
    static constexpr int kColumns = 80;
    static constexpr int kRows = 25;

    ScreenModel() { Clear(); }

    void Play(const std::string& bytes) {
        for (std::size_t i = 0; i < bytes.size();) {
            const unsigned char c = static_cast<unsigned char>(bytes[i]);
            if (c == 0x1b && i + 1 < bytes.size() && bytes[i + 1] == '[') {
                std::size_t j = i + 2;
                while (j < bytes.size() && !IsFinal(bytes[j])) ++j;
                if (j < bytes.size()) Control(bytes.substr(i + 2, j - i - 2), bytes[j]);
                i = j + 1;
            } else if (c == '\r') {
                column_ = 1;
                ++i;
            } else if (c == '\n') {
                ++row_;
                ++i;
            } else {
                // One printed character: a UTF-8 sequence is kept whole.
                std::size_t n = 1;
                if (c >= 0xF0) {
                    n = 4;
                } else if (c >= 0xE0) {
                    n = 3;
                } else if (c >= 0xC0) {
                    n = 2;
                }
                Put(bytes.substr(i, n));
                i += n;
            }
        }
    }

    // The character shown at (column, row), both 1-based; " " when blank.
    std::string At(int column, int row) const { return Cell(column, row).text; }
    bool InverseAt(int column, int row) const { return Cell(column, row).inverse; }
    // The characters of a row from a column on, `length` cells, concatenated.
    std::string Text(int column, int row, int length) const {
        std::string s;
        for (int c = column; c < column + length && c <= kColumns; ++c) s += At(c, row);
        return s;
    }
    // The whole row with trailing blanks removed.
    std::string Line(int row) const {
        std::string s = Text(1, row, kColumns);
        while (!s.empty() && s.back() == ' ') s.pop_back();
        return s;
    }
    int CursorColumn() const { return column_; }
    int CursorRow() const { return row_; }

  private:
    struct Glyph {
        std::string text = " ";
        bool inverse = false;
    };

    static bool IsFinal(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

    const Glyph& Cell(int column, int row) const {
        static const Glyph outside;
        if (column < 1 || column > kColumns || row < 1 || row > kRows) return outside;
        return cells_[row - 1][column - 1];
    }

    void Clear() {
        for (auto& r : cells_)
            for (auto& g : r) g = Glyph{};
        column_ = row_ = 1;
    }

    void Control(const std::string& args, char final) {
        if (final == 'H') {
            // No numbers means the home position.
            const std::size_t semi = args.find(';');
            row_ = semi == std::string::npos ? 1 : std::stoi(args.substr(0, semi));
            column_ = semi == std::string::npos ? 1 : std::stoi(args.substr(semi + 1));
        } else if (final == 'J' && args == "2") {
            Clear();
        } else if (final == 'K') {
            for (int c = column_; c <= kColumns; ++c) Erase(c, row_);
        } else if (final == 'm') {
            inverse_ = args == "7";
        }
    }

    void Erase(int column, int row) {
        if (row >= 1 && row <= kRows && column >= 1 && column <= kColumns)
            cells_[row - 1][column - 1] = Glyph{};
    }

    void Put(const std::string& text) {
        if (row_ >= 1 && row_ <= kRows && column_ >= 1 && column_ <= kColumns)
            cells_[row_ - 1][column_ - 1] = Glyph{text, inverse_};
        ++column_;
    }

    Glyph cells_[kRows][kColumns];
    int column_ = 1;
    int row_ = 1;
    bool inverse_ = false;
};
