#pragma once

#include <QString>

// How long a markdown text takes to read, at 150 words a minute.
struct ReadingTime {
    int words = 0;
    int minutes = 0; // rounded up, at least 1 for any words

    // Counts the words left after the markdown is stripped (code fences,
    // images, bare links and marks removed; link texts and inline code
    // kept).
    static ReadingTime estimate(const QString& markdown);
    // "≈ 2 min read · 1,234 words"
    QString label() const;
};
