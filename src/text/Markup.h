#pragma once

#include <QString>

namespace orvix::text {

// "&amp;", "&gt;", "&lt;" and "&sp;" decoded, each everywhere, in that order
// (the screens and the transcript decode alike). Tags are removed with
// core::StripTags.
QString DecodeEntities(const QString &text);

// Every stored newline mark turned into CR LF, as texts are shown.
QString ExpandStoredNewlines(const QString &text);

} // namespace orvix::text
