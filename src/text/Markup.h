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

// "&amp;", "&gt;", "&lt;" and "&sp;" decoded, each everywhere, in that order
// (the screens and the transcript decode alike). Tags are removed with
// core::StripTags.
QString DecodeEntities(const QString &text);

// Every stored newline mark turned into CR LF, as texts are shown.
QString ExpandStoredNewlines(const QString &text);
// Whether the text has a stored newline mark.
bool HasStoredNewlines(const QString &text);

} // namespace orvix::text
