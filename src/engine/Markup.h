#pragma once

#include <QString>

namespace orvix::engine {

// The text with every mark-up tag (from a "<" through the next ">", or to the
// end when no ">" follows) removed; `tags` receives the removed tags in order.
QString StripTags(const QString &text, QString *tags = nullptr);

// "&amp;", "&gt;", "&lt;" and "&sp;" decoded, each everywhere, in that order
// (the order the screen renderers use).
QString DecodeEntities(const QString &text);
// The same four in the order the transcript uses: "&amp;", "&lt;", "&gt;", "&sp;".
QString DecodeEntitiesForTranscript(const QString &text);

// Every stored newline mark turned into CR LF, as texts are shown.
QString ExpandStoredNewlines(const QString &text);

} // namespace orvix::engine
