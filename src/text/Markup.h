#pragma once

#include <QString>

namespace orvix::text {

// The first `c` in `text` from `from`, or -1. The texts printed are mostly
// a few words, where a plain loop beats the library's search.
inline qsizetype FindChar(QStringView text, char16_t c, qsizetype from = 0)
{
    for (qsizetype i = from; i < text.size(); ++i)
        if (text[i] == c)
            return i;
    return -1;
}

// Whether the text is at most one word printed as it stands: no blank, line
// break, tag or entity in it, nor `also` or `alsoToo` (characters from 64
// up; 0 for none).
inline bool IsPlainWord(QStringView text, char16_t also = 0, char16_t alsoToo = 0)
{
    // The four are below 64: one test of a bit for each character.
    constexpr quint64 special = (1ull << ' ') | (1ull << '\r') | (1ull << '<') | (1ull << '&');
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 64 ? ((special >> u) & 1) != 0 : (u == also || u == alsoToo))
            return false;
    }
    return true;
}

// "&amp;", "&gt;", "&lt;" and "&sp;" decoded in one pass, so "&amp;gt;" is
// "&gt;" (the screens and the transcript decode alike). Tags are removed
// with core::StripTags.
QString DecodeEntities(const QString &text);

// Every stored newline mark turned into CR LF, as texts are shown.
QString ExpandStoredNewlines(const QString &text);
// Whether the text has a stored newline mark.
bool HasStoredNewlines(const QString &text);

} // namespace orvix::text
