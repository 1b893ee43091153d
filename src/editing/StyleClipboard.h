#pragma once
// The application's style clipboard: "スタイルをコピー" in one window and "スタイルをペースト" in
// any window (the same or another) carry the character style across, apart from the system
// clipboard and its text.
#include <QTextCharFormat>
#include <optional>

class StyleClipboard {
public:
    static void set(const QTextCharFormat& style);
    static std::optional<QTextCharFormat> style();
    static void clear();
};
