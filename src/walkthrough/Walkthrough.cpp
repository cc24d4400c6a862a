#include "Walkthrough.h"

#include "core/BoundedFile.h"
#include "core/FileReplace.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QStringDecoder>
#include <QStringTokenizer>

#include <algorithm>
#include <utility>

#include <sys/stat.h>

using namespace Qt::Literals::StringLiterals;

namespace orvix::walkthrough {

namespace {

const QString kMark = u"Orvix walkthrough"_s;
const QString kSuffix = u".walk"_s;
const QString kKey = u"[key]"_s;
const QString kTimeOut = u"[time-out]"_s;
const QStringList kTypes{u"Brenn"_s, u"ORV"_s, u"Orvix"_s};

// The lines of what the player did at a SAVE or LOAD dialog, for the writer
// and the reader alike: the text, then the file's name and "]" when it names one.
using Choice = engine::SavedGameChoice;
struct ChoiceForm
{
    const char16_t *text;
    Choice::Dialog dialog;
    Choice::Outcome outcome;
};
constexpr ChoiceForm kChoiceForms[] = {
    {u"[saved: ", Choice::Dialog::Save, Choice::Outcome::Done},
    {u"[nothing saved]", Choice::Dialog::Save, Choice::Outcome::Nothing},
    {u"[loaded: ", Choice::Dialog::Load, Choice::Outcome::Done},
    {u"[not a saved game: ", Choice::Dialog::Load, Choice::Outcome::Refused},
    {u"[nothing loaded]", Choice::Dialog::Load, Choice::Outcome::Nothing},
};

// A file's name on one line: a control character, "%" and "#" (which marks
// the file's number after it) as "%" and two hex digits.
QString EscapedName(const QString &name)
{
    QString out;
    for (QChar c : name) {
        if (c.unicode() < 32 || c.unicode() == 127 || c == u'%' || c == u'#')
            out += u'%' + QString::number(c.unicode(), 16).toUpper().rightJustified(2, u'0');
        else
            out += c;
    }
    return out;
}

// The name again; a "%" not followed by two hex digits stands for itself.
QString UnescapedName(const QString &field)
{
    const auto hex = [](QChar c) { return QStringView(u"0123456789ABCDEF").indexOf(c.toUpper()); };
    QString out;
    for (qsizetype i = 0; i < field.size(); ++i) {
        if (field.at(i) == u'%' && i + 2 < field.size() && hex(field.at(i + 1)) >= 0 && hex(field.at(i + 2)) >= 0) {
            out += QChar(char16_t(hex(field.at(i + 1)) * 16 + hex(field.at(i + 2))));
            i += 2;
        } else {
            out += field.at(i);
        }
    }
    return out;
}

// The mark of the second and each further file of one name a recording met:
// " #2" after the name. A reader that knows no such mark takes it as part of
// the name, and so still tells the files apart.
const QString kFileMark = u" #"_s;

QByteArray ChoiceLine(const Choice &choice)
{
    for (const ChoiceForm &form : kChoiceForms)
        if (form.dialog == choice.dialog && form.outcome == choice.outcome) {
            QString line = QString::fromUtf16(form.text);
            if (choice.outcome != Choice::Outcome::Nothing) {
                line += EscapedName(choice.name);
                if (choice.file > 1)
                    line += kFileMark + QString::number(choice.file);
                line += u']';
            }
            return line.toUtf8();
        }
    return {};
}

// The name and the file's number of a dialog line's field: "s.sav #2" is
// the second file named s.sav; a field without the mark, the first. At most
// nine digits, so the number always fits.
void ReadNamedFile(const QString &field, Choice &choice)
{
    const qsizetype mark = field.lastIndexOf(kFileMark);
    const QStringView digits = mark < 0 ? QStringView() : QStringView(field).sliced(mark + kFileMark.size());
    const bool numbered = !digits.isEmpty() && digits.size() <= 9 && digits.front() != u'0'
                          && std::all_of(digits.begin(), digits.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    choice.name = UnescapedName(numbered ? field.left(mark) : field);
    choice.file = numbered ? digits.toInt() : 1;
}

// A line of what the player did at a dialog; false when the line is none.
bool ReadChoice(const QString &line, Choice &choice, QString *error)
{
    for (const ChoiceForm &form : kChoiceForms) {
        const QString text = QString::fromUtf16(form.text);
        if (form.outcome == Choice::Outcome::Nothing ? line != text : !line.startsWith(text) || !line.endsWith(u']'))
            continue;
        choice = {form.dialog, form.outcome, {}};
        if (form.outcome != Choice::Outcome::Nothing) {
            ReadNamedFile(line.mid(text.size(), line.size() - text.size() - 1), choice);
            if (choice.name.isEmpty())
                *error = u"the line names no file."_s;
        }
        return true;
    }
    return false;
}

// The lines of a file one after another, each as its bytes without its
// line end: a long walkthrough's lines (or where each begins) are never all
// held at once.
class LineCursor
{
public:
    explicit LineCursor(const QByteArray &bytes)
        : m_bytes(bytes), m_lastCut(!bytes.endsWith('\n')), m_ends(bytes.size() - (m_lastCut ? 0 : 1))
    {
        const qsizetype from = bytes.startsWith("\xEF\xBB\xBF") ? 3 : 0;
        m_next = bytes.size() <= from ? -1 : from;
    }
    // Moves to the next line; false after the last.
    bool next()
    {
        if (m_next < 0)
            return false;
        m_start = m_next;
        const qsizetype newline = m_bytes.indexOf('\n', m_start);
        if (newline < 0 || newline >= m_ends) {
            m_stop = m_ends;
            m_next = -1;
        } else {
            m_stop = newline;
            m_next = newline + 1;
        }
        ++m_index;
        return true;
    }
    // The line's bytes, without its line end.
    QByteArrayView bytes() const
    {
        qsizetype end = m_stop;
        if (end > m_start && m_bytes.at(end - 1) == '\r')
            --end;
        return QByteArrayView(m_bytes).sliced(m_start, end - m_start);
    }
    // The line (checked as UTF-8 by CheckLines before).
    QString text() const { return QString::fromUtf8(bytes()); }
    qsizetype index() const { return m_index; } // from 0
    bool last() const { return m_next < 0; }
    // The file ends inside its last line.
    bool lastCut() const { return m_lastCut; }

private:
    QByteArray m_bytes; // shared, not copied
    bool m_lastCut;
    qsizetype m_ends; // the end of the text the lines stand in (before a last line end)
    qsizetype m_start = 0, m_stop = 0, m_next = -1;
    qsizetype m_index = -1;
};

QString LineRefusal(const QString &name, qsizetype index, const QString &why)
{
    return u"Line "_s + QString::number(index + 1) + u" of "_s + name + u": "_s + why;
}

// A line of the author's own: a note or a blank line.
bool IsNote(const QString &line)
{
    return line.trimmed().isEmpty() || line.startsWith(u'#');
}

// What every line of a file is checked for before any is read as part of a
// walkthrough: the first refusal, naming its line; and the last line when
// the file ends inside it and it is no note (-1 otherwise).
struct CheckedLines
{
    QString error;
    qsizetype cutLine = -1;
};

CheckedLines CheckLines(const QByteArray &bytes, const QString &name)
{
    CheckedLines out;
    LineCursor lines(bytes);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    while (lines.next()) {
        const QByteArrayView line = lines.bytes();
        if (line.size() > core::LongestTextLine) {
            out.error = LineRefusal(name, lines.index(),
                                    u"the line is longer than "_s + QString::number(core::LongestTextLine)
                                        + u" characters."_s);
            return out;
        }
        const QString text = utf8.decode(line);
        if (utf8.hasError()) {
            out.error = LineRefusal(name, lines.index(), u"the line holds bytes that are not UTF-8."_s);
            return out;
        }
        if (text.contains(u'\0')) {
            out.error = LineRefusal(name, lines.index(), u"the line holds a NUL character."_s);
            return out;
        }
        if (lines.last() && lines.lastCut() && !IsNote(text))
            out.cutLine = lines.index();
    }
    return out;
}

QString InputRefusal(const QString &input)
{
    if (input.size() > LongestCommand)
        return u"the command is longer than the input line ("_s + QString::number(LongestCommand)
               + u" characters)."_s;
    if (input.contains(u'\t') || std::any_of(input.begin(), input.end(), [](QChar c) { return c.unicode() < 32; }))
        return u"the command holds a control character."_s;
    return {};
}

// One header line ("random start: 12"): false with *error when it is not one.
bool ReadHeader(Walkthrough &walk, QStringList &seen, const QString &line, QString *error)
{
    const qsizetype colon = line.indexOf(u':');
    const QString key = colon < 0 ? line : line.left(colon).trimmed();
    const QString value = colon < 0 ? QString() : line.mid(colon + 1).trimmed();
    static const QStringList keys{u"adventure"_s, u"title"_s, u"type"_s, u"random start"_s};
    if (colon < 0 || !keys.contains(key)) {
        *error = u"\""_s + line + u"\" is no line of a walkthrough."_s;
        return false;
    }
    if (seen.contains(key)) {
        *error = u"\""_s + key + u"\" is given twice."_s;
        return false;
    }
    seen << key;
    if (key == u"adventure"_s) {
        walk.adventure = value;
    } else if (key == u"title"_s) {
        walk.title = value;
    } else if (key == u"type"_s) {
        if (!kTypes.contains(value)) {
            *error = u"\""_s + value + u"\" is no adventure type (Brenn, ORV or Orvix)."_s;
            return false;
        }
        walk.type = value;
    } else {
        bool ok = false;
        walk.randomStart = value.toUInt(&ok);
        if (!ok) {
            *error = u"the random start \""_s + value + u"\" is no number from 0 to 4294967295."_s;
            return false;
        }
    }
    return true;
}

// A step line ("> GO NORTH", ">> yes", "[key]", "[time-out]"); false when the
// line is none.
bool ReadStep(const QString &line, Step &step, QString *error)
{
    if (line == kKey || line == kTimeOut) {
        step.kind = line == kKey ? StepKind::Key : StepKind::TimeOut;
        return true;
    }
    if (!line.startsWith(u'>'))
        return false;
    const bool answer = line.startsWith(u">>"_s);
    step.kind = answer ? StepKind::Answer : StepKind::Command;
    // The mark and one blank, then the input as typed: a command of blanks
    // is a command the engine took (only an empty line is none).
    step.input = line.mid(answer ? 2 : 1);
    if (step.input.startsWith(u' '))
        step.input.remove(0, 1);
    if (!answer && step.input.isEmpty())
        *error = u"the line holds no command."_s;
    else
        *error = InputRefusal(step.input);
    return true;
}

// Reads a walkthrough's lines in order, one step at a time: the heading and
// the opening first, then each step with the lines after it (its dialogs,
// its answer) as it is asked for. A long walkthrough is never held whole.
class StepParser
{
public:
    // `cutLine`: the last line, when the file ends inside it and it is no
    // note (CheckLines), or -1.
    StepParser(const QByteArray &bytes, const QString &name, qsizetype cutLine)
        : m_lines(bytes), m_name(name), m_cutLine(cutLine)
    {
    }

    // Reads the heading and the opening into `head` (its steps are not
    // given there); false when a line is refused (error()).
    bool begin(Walkthrough &head)
    {
        m_head = &head;
        if (!m_lines.next() || m_lines.text().trimmed() != kMark) {
            // Written by hand: the line read is the first command or note.
            head.handWritten = m_handWritten = true;
            m_firstRead = m_lines.index() >= 0;
            return true;
        }
        // A last line the file ends inside may be an answer or an input cut
        // short; a note is the author's own, whole as an editor leaves it.
        if (m_cutLine >= 0) {
            m_error = LineRefusal(m_name, m_cutLine, u"the line is cut short: the file ends inside it."_s);
            return false;
        }
        if (!readUpToStep(head.openingDialogs))
            return false;
        closeAnswer(head.opening, head.openingRecorded);
        return true;
    }

    // The next step; false after the last (the heading then holds the
    // closing notes) or when a line is refused (error()).
    bool next(Step &step)
    {
        if (!m_error.isEmpty() || m_ended)
            return false;
        if (m_handWritten ? nextWritten(step) : nextRecorded(step)) {
            ++m_steps;
            return true;
        }
        if (m_error.isEmpty()) {
            m_ended = true;
            end();
        }
        return false;
    }

    const QString &error() const { return m_error; }

private:
    bool refuse(const QString &why)
    {
        m_error = LineRefusal(m_name, m_lines.index(), why);
        return false;
    }

    bool nextWritten(Step &step)
    {
        while (std::exchange(m_firstRead, false) || m_lines.next()) {
            const QString line = m_lines.text();
            if (IsNote(line)) {
                m_notes << line;
                continue;
            }
            if (const QString why = InputRefusal(line); !why.isEmpty())
                return refuse(why);
            step = Step{StepKind::Command, line, QString(), false, int(m_lines.index() + 1),
                        std::exchange(m_notes, {}), {}};
            return true;
        }
        return false;
    }

    bool nextRecorded(Step &step)
    {
        if (!m_pending)
            return false;
        step = std::move(*m_pending);
        if (!readUpToStep(step.dialogs))
            return false;
        closeAnswer(step.answer, step.recorded);
        return true;
    }

    // Reads the lines up to the next step's (kept in m_pending; none at the
    // end of the file): answer lines, notes, and the dialogs of the input
    // before (`dialogs`); false when a line is refused.
    bool readUpToStep(std::vector<Choice> &dialogs)
    {
        m_pending.reset();
        while (m_lines.next()) {
            const QString line = m_lines.text();
            QString error;
            if (line.startsWith(u'|')) {
                m_answer << line.mid(line.startsWith(u"| "_s) ? 2 : 1);
                m_answerOpen = m_inSteps = true;
                continue;
            }
            if (IsNote(line)) {
                (m_inSteps ? m_notes : m_head->headNotes) << line;
                continue;
            }
            if (Choice choice; ReadChoice(line, choice, &error)) {
                if (!error.isEmpty())
                    return refuse(error);
                // The dialogs of the last input read; before any, of the opening.
                dialogs.push_back(std::move(choice));
                m_inSteps = true;
                continue;
            }
            Step step;
            step.line = int(m_lines.index() + 1);
            if (ReadStep(line, step, &error)) {
                if (!error.isEmpty())
                    return refuse(error);
                m_inSteps = true;
                step.notes = std::exchange(m_notes, {});
                m_pending = std::move(step);
                return true;
            }
            if (m_inSteps || !ReadHeader(*m_head, m_seen, line, &error))
                return refuse(error.isEmpty() ? u"\""_s + line + u"\" is no line of a walkthrough."_s : error);
        }
        return true;
    }

    // The answer lines read since the last input, into the answer they belong to.
    void closeAnswer(QString &answer, bool &recorded)
    {
        if (!m_answerOpen)
            return;
        answer = m_answer.join(u'\n');
        recorded = true;
        m_answer.clear();
        m_answerOpen = false;
    }

    // What is checked once every line was read.
    void end()
    {
        m_head->closingNotes = std::move(m_notes);
        if (m_handWritten) {
            if (m_steps == 0)
                m_error = u"The file "_s + m_name + u" holds no command."_s;
            return;
        }
        for (const QString &key : {u"type"_s, u"random start"_s})
            if (!m_seen.contains(key)) {
                m_error = u"The walkthrough "_s + m_name + u" gives no "_s + key + u'.';
                return;
            }
    }

    LineCursor m_lines;
    QString m_name;
    qsizetype m_cutLine;
    Walkthrough *m_head = nullptr;
    bool m_handWritten = false;
    bool m_firstRead = false; // the line the cursor stands on is still to be read
    bool m_inSteps = false;
    bool m_answerOpen = false;
    bool m_ended = false;
    std::optional<Step> m_pending; // the step whose line was read last
    QStringList m_notes;  // the author's lines since the last input
    QStringList m_answer; // the lines of the answer being read
    QStringList m_seen;   // the heading's keys read
    std::size_t m_steps = 0;
    QString m_error;
};

void WriteNotes(QByteArray &out, const QStringList &notes)
{
    for (const QString &note : notes)
        out += note.toUtf8() + '\n';
}

void WriteChoices(QByteArray &out, const std::vector<Choice> &choices)
{
    for (const Choice &choice : choices)
        out += ChoiceLine(choice) + '\n';
}

} // namespace

QByteArray AnswerLines(const QString &answer, const QByteArray &lineEnd)
{
    QByteArray out;
    QString text = answer;
    if (text.contains(u'\r'))
        text.remove(u'\r');
    for (QStringView line : qTokenize(text, u'\n')) {
        out += '|';
        if (!line.isEmpty()) {
            out += ' ';
            out += line.toUtf8();
        }
        out += lineEnd;
    }
    return out;
}

QString WalkthroughFileRefusal(const QString &path)
{
    const QString name = QFileInfo(path).fileName();
    const QString rule = u" A walkthrough is a regular file beside its adventure"_s;
    if (const std::optional<QString> target = core::LinkTargetAt(path))
        return name + u" is refused: it is a link to "_s + QDir::toNativeSeparators(*target) + u'.' + rule
               + u", never read or written through a link."_s;
    struct stat info{};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0 || S_ISREG(info.st_mode))
        return {}; // none there yet, or a walkthrough file
    if (S_ISDIR(info.st_mode))
        return name + u" is refused: it is a folder."_s + rule + u'.';
    return name + u" is refused: it is not a regular file (a pipe or a device)."_s + rule + u'.';
}

std::optional<QByteArray> ReadWalkthroughBytes(const QString &path, QString *error)
{
    if (const QString why = WalkthroughFileRefusal(path); !why.isEmpty()) {
        *error = why;
        return std::nullopt;
    }
    // Opened without following a link: one put at the name since the look is refused too.
    return core::ReadRegularFileAt(path, LargestWalkthrough, error);
}

bool HoldsFullForm(const QByteArray &bytes)
{
    QByteArrayView all(bytes);
    if (all.startsWith("\xEF\xBB\xBF"))
        all = all.sliced(3);
    const qsizetype end = all.indexOf('\n');
    return QString::fromUtf8(end < 0 ? all : all.first(end)).trimmed() == kMark;
}

QByteArray WalkthroughDigest(const QByteArray &bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
}

ReadResult ParseWalkthrough(const QByteArray &bytes, const QString &name)
{
    const CheckedLines checked = CheckLines(bytes, name);
    if (!checked.error.isEmpty())
        return {std::nullopt, checked.error};
    Walkthrough walk;
    StepParser parser(bytes, name, checked.cutLine);
    if (parser.begin(walk))
        for (Step step; parser.next(step);)
            walk.steps.push_back(std::move(step));
    if (!parser.error().isEmpty())
        return {std::nullopt, parser.error()};
    return {std::move(walk), QString()};
}

struct StepReader::Parsing
{
    StepParser parser;
    Walkthrough head;
};

StepReader::StepReader(const QString &path)
{
    const std::optional<QByteArray> bytes = ReadWalkthroughBytes(path, &m_error);
    if (!bytes)
        return;
    m_bytes = *bytes;
    read(QFileInfo(path).fileName());
    if (m_error.isEmpty())
        m_head.digest = WalkthroughDigest(m_bytes);
}

StepReader::StepReader(const QByteArray &bytes, const QString &name) : m_bytes(bytes)
{
    read(name);
}

StepReader::~StepReader() = default;

void StepReader::read(const QString &name)
{
    const CheckedLines checked = CheckLines(m_bytes, name);
    if (!checked.error.isEmpty()) {
        m_error = checked.error;
        return;
    }
    // Read through once, every line checked and the steps counted, before
    // any step is given: a damaged file is refused before it plays.
    StepParser whole(m_bytes, name, checked.cutLine);
    if (whole.begin(m_head))
        for (Step step; whole.next(step);)
            ++m_size;
    if (!whole.error().isEmpty()) {
        m_error = whole.error();
        m_size = 0;
        return;
    }
    m_name = name;
    m_cutLine = checked.cutLine;
    rewind();
}

void StepReader::rewind()
{
    if (!m_error.isEmpty())
        return;
    m_parsing.reset(new Parsing{StepParser(m_bytes, m_name, m_cutLine), {}});
    m_parsing->parser.begin(m_parsing->head);
}

bool StepReader::next(Step &step)
{
    return m_parsing && m_parsing->parser.next(step);
}

ReadResult ReadWalkthrough(const QString &path)
{
    QString error;
    const std::optional<QByteArray> bytes = ReadWalkthroughBytes(path, &error);
    if (!bytes)
        return {std::nullopt, error};
    ReadResult read = ParseWalkthrough(*bytes, QFileInfo(path).fileName());
    if (read.walk)
        read.walk->digest = WalkthroughDigest(*bytes);
    return read;
}

QByteArray WalkthroughText(const Walkthrough &walk)
{
    // Room for the whole text at once: a long walkthrough would otherwise be
    // copied over and over as it grows.
    qsizetype room = walk.opening.size() + 256;
    for (const Step &step : walk.steps)
        room += step.input.size() + step.answer.size() + 16;
    QByteArray out;
    out.reserve(room);
    out += kMark.toUtf8() + '\n';
    out += "adventure: " + walk.adventure.toUtf8() + '\n';
    out += "title: " + walk.title.toUtf8() + '\n';
    out += "type: " + walk.type.toUtf8() + '\n';
    out += "random start: " + QByteArray::number(walk.randomStart) + '\n';
    WriteNotes(out, walk.headNotes);
    WriteChoices(out, walk.openingDialogs);
    out += AnswerLines(walk.opening);
    for (const Step &step : walk.steps) {
        WriteNotes(out, step.notes);
        switch (step.kind) {
        case StepKind::Command: out += "> "; out += step.input.toUtf8(); break;
        case StepKind::Answer: out += ">> "; out += step.input.toUtf8(); break;
        case StepKind::Key: out += kKey.toUtf8(); break;
        case StepKind::TimeOut: out += kTimeOut.toUtf8(); break;
        }
        out += '\n';
        WriteChoices(out, step.dialogs);
        out += AnswerLines(step.answer);
    }
    WriteNotes(out, walk.closingNotes);
    return out;
}

QString WrittenRefusal(const QByteArray &text, const QString &name)
{
    if (text.size() > LargestWalkthrough)
        return u"The walkthrough would take "_s + QString::number(double(text.size()) / (1024 * 1024), 'f', 1)
               + u" MB, more than the "_s + QString::number(LargestWalkthrough / (1024 * 1024))
               + u" MB a walkthrough may hold: it is not written. Split its commands into "
                 "several walkthroughs."_s;
    // Read back a step at a time: a long walkthrough is never held as steps.
    if (const StepReader read(text, name); !read.error().isEmpty())
        return u"The walkthrough is not written: it could not be read back. "_s + read.error();
    return {};
}

bool WriteWalkthrough(const QString &path, const Walkthrough &walk, QString *error)
{
    return WriteWalkthroughText(path, WalkthroughText(walk), error);
}

bool WriteWalkthroughText(const QString &path, const QByteArray &text, QString *error)
{
    // What the reader refuses would lose the walkthrough: the file stays as it was.
    if (const QString why = WrittenRefusal(text, QFileInfo(path).fileName()); !why.isEmpty()) {
        *error = why;
        return false;
    }
    if (const QString why = WalkthroughFileRefusal(path); !why.isEmpty()) {
        *error = why;
        return false;
    }
    core::ReplacingFile file(path, core::WriteKind::File, core::LinkRule::Refuse);
    if (!file.open(QIODevice::WriteOnly)) {
        *error = u"The walkthrough cannot be written to "_s + path + u": "_s + file.errorString();
        return false;
    }
    file.write(text);
    if (!file.commit()) {
        *error = u"The walkthrough cannot be written to "_s + path + u": "_s + file.errorString();
        return false;
    }
    return true;
}

QString IdentityRefusal(const Walkthrough &walk, const AdventureIdentity &who, bool anyType)
{
    if (walk.handWritten)
        return {};
    if (!anyType && walk.type.compare(who.type, Qt::CaseInsensitive) != 0)
        return u"The walkthrough is of a "_s + walk.type + u" adventure, and this adventure is of the type "_s
               + who.type + u'.';
    const bool sameFile = !walk.adventure.isEmpty() && walk.adventure.compare(who.baseName, Qt::CaseInsensitive) == 0;
    const bool sameTitle = !walk.title.isEmpty() && walk.title == who.title;
    if (!sameFile && !sameTitle)
        return u"The walkthrough is of another adventure (\""_s + walk.adventure + u"\", \""_s + walk.title
               + u"\"), not of \""_s + who.baseName + u"\" (\""_s + who.title + u"\")."_s;
    return {};
}

QString WalkthroughPath(const QString &adventurePath, const QString &name)
{
    const QFileInfo info(adventurePath);
    return info.absoluteDir().filePath(info.completeBaseName() + u" - "_s + name + kSuffix);
}

QString WalkthroughName(const QString &path, const QString &adventureBase)
{
    const QString file = QFileInfo(path).fileName();
    const QString head = adventureBase + u" - "_s;
    if (!file.startsWith(head) || !file.endsWith(kSuffix) || file.size() <= head.size() + kSuffix.size())
        return {};
    return file.mid(head.size(), file.size() - head.size() - kSuffix.size());
}

QString NameRefusal(const QString &name)
{
    if (name.trimmed().isEmpty())
        return u"A walkthrough needs a name."_s;
    if (name != name.trimmed())
        return u"A walkthrough's name does not begin or end with a blank."_s;
    if (name.size() > 100)
        return u"A walkthrough's name has at most 100 characters."_s;
    static const QString forbidden = u"/\\:*?\"<>|"_s;
    for (QChar c : name)
        if (c.unicode() < 32 || forbidden.contains(c))
            return u"A walkthrough's name holds none of the characters / \\ : * ? \" < > |."_s;
    if (name.startsWith(u'.'))
        return u"A walkthrough's name does not begin with a dot."_s;
    return {};
}

QStringList WalkthroughsOf(const QString &adventurePath)
{
    const QFileInfo info(adventurePath);
    const QString base = info.completeBaseName();
    QStringList out;
    // Folders, links and pipes too: listed, so that the window says why they are refused.
    const QFileInfoList found = info.absoluteDir().entryInfoList(
        {u"*"_s + kSuffix}, QDir::Files | QDir::Dirs | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    // The adventure's name may hold characters a name filter reads as a pattern.
    for (const QFileInfo &f : found)
        if (!WalkthroughName(f.filePath(), base).isEmpty())
            out << f.absoluteFilePath();
    return out;
}

} // namespace orvix::walkthrough
