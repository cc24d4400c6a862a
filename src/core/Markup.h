#pragma once

#include <QString>

#include <optional>

namespace orvix::core {

// Checks of marked-up texts before they are stored: words of at most 30
// characters (tags and entities not counted), the entities &lt; &amp; &gt;
// &sp;, and tags in angle brackets defined by rows of table 31 (Codes).

// True when some word of the text is invalid (so the result serves as the
// cancel flag of a validate event); false for a valid or empty text. Stops at
// the first bad word, so at most one message box is shown, naming `box`
// when given ("Author: Word: 2 Cannot use & by itself").
bool ValidateText(const QString &text, bool tagsAllowed, bool showMessage, const QString &box = QString());
// The first word of `text` that ValidateText refuses, parted as it parts
// them, with its number (1 first) and the reason; none when every word
// passes. The one text rule of the editors and the open's check of the
// stored descriptions.
struct WordFault
{
    QString word;
    int number = 0;
    QString reason;
};
std::optional<WordFault> FirstWordFault(const QString &text, bool tagsAllowed);
// The rule without the length of a word: the first word whose entities or
// tags are at fault. What a reader, the import gate and Verify hold every
// text to: a word over 30 characters is the editors' check of what an
// author types, and a text that holds one plays as written.
std::optional<WordFault> FirstMarkupFault(const QString &text, bool tagsAllowed);
// The first word over 30 characters (tags and entities not counted), with
// the editors' reason; none when there is none. What a reader and Verify
// name, keeping the text.
std::optional<WordFault> FirstLongWord(const QString &text);
// An SQL condition true for every value of `column` (a name of the
// program's own) the text rule may refuse: one with "<", ">" or "&", or a
// run of characters longer than a word may be. A walk over the stored
// texts reads only those rows. The two halves: the mark-up's and the length's.
QString TextRuleSuspects(const QString &column);
QString MarkupSuspects(const QString &column);
QString LongWordSuspects(const QString &column);
// True when the word passes. When it fails and `showMessage`, shows
// "Word: " + wordNumber + " " + the reason; *message (when given) gets the reason.
bool ValidateWord(const QString &word, int wordNumber, bool tagsAllowed, bool showMessage,
                  QString *message = nullptr);
// Why `word` breaks the rules of entities and tags (an "&" that opens no
// entity, a bracket without its pair, a tag undefined or with a value it
// does not take), its length aside; empty when it keeps them.
QString MarkupProblem(const QString &word, bool tagsAllowed);
// True when the tag (the text between the brackets, in upper case) is defined
// and its value fits; otherwise false with the reason in `message`. Reopens
// table slots 31 and 33; the tag's name and value reach the database only as
// bound values.
bool ValidateTag(const QString &tag, QString &message);
// The glyph numbers a character tag (<#=n>) takes: those a character set
// holds, the shades 0-15 and 32-164 (the font, the block graphics and the
// user-defined graphics).
constexpr bool GlyphTagValueFits(qint64 value)
{
    return (value >= 0 && value <= 15) || (value >= 32 && value <= 164);
}
// While one lives, ValidateTag answers a tag it has answered before from
// memory, without a query: a walk over every text of an adventure asks the
// same few tags thousands of times, and nothing writes the tables they are
// checked against during it. Only the outermost of nested ones counts.
class TagCheckMemo
{
public:
    TagCheckMemo();
    ~TagCheckMemo();
    TagCheckMemo(const TagCheckMemo &) = delete;
    TagCheckMemo &operator=(const TagCheckMemo &) = delete;

private:
    bool m_outermost;
};
// The word without its tags; `tags` receives the removed tags, brackets
// included, in their order (an unclosed tag runs to the end of the word).
QString StripTags(const QString &word, QString &tags);
QString StripTags(const QString &word);
// "&amp;", "&gt;", "&lt;" and "&sp;" decoded in one pass, so "&amp;gt;" is "&gt;".
QString DecodeEntities(const QString &text);
// A text of the About page as a caption, a label or a plain file shows it:
// the entities its check asks for ("&amp;" for "&") their characters, the
// letter Œ's tag the letter and, with `lineBreaks`, each stored line-break
// mark a line feed.
QString PlainShownText(const QString &text, bool lineBreaks = false);
// Rewrites the stored texts of tables 1, 2, 4, 5 and 7 so that every bare
// "&", "<" and ">" becomes its entity. One transaction.
void EscapeMarkupChars();

} // namespace orvix::core
