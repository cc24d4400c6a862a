#pragma once

#include <QString>
#include <stdexcept>

namespace orvix::core {

// The error a shared helper raises when its input breaks its contract (a
// template short of values, an overflow, reading past the end of a file).
// It carries the message in the program's own words; operations that face the
// user catch it and show or return that text.
class OrvixError : public std::runtime_error
{
public:
    explicit OrvixError(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString &message() const noexcept { return m_message; }

    // True when the user has already been shown this message, so the handler
    // that catches it need not show it again.
    bool wasShown() const noexcept { return m_shown; }
    void markShown() noexcept { m_shown = true; }

private:
    QString m_message;
    bool m_shown = false;
};

// How much of a text taken from a file or typed in a message quotes: a line
// of a definitions or import file can be megabytes long.
inline constexpr qsizetype QuotedTextLength = 60;

// The start of `text` for a message, "..." marking where it was cut.
inline QString QuotedStart(const QString &text)
{
    return text.size() <= QuotedTextLength ? text : text.left(QuotedTextLength) + QStringLiteral("...");
}

} // namespace orvix::core
