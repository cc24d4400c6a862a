// The floor of the engine benchmark: the same game played by a bare loop
// over plain arrays. It does what a turn of the engine does for the
// condacts the benchmark's adventures use: splits the line at its
// conjunctions, looks every word up, keeps the ten-sentence history, counts
// the turn and walks the automatic flags, runs every fitting entry of the
// response table (DOALL runs the table again for each object) walking only
// the entries whose verb fits, in table order, as the engine's verb index
// does, finds the named object, checks the weight and the count, moves
// objects, moves the player along the exits, describes the location, runs
// process 1 and prints every text into a buffer, prompt included. It has no
// error checks, no tracing, no markup and no coroutines.
//
// With the texts authors ship (showTexts), it prints each text as the
// screen shows it: its newline marks as line ends, "_" the object's name
// (worked out once, outside the timing), the entities decoded and the tags
// taken out, noting where bright goes on and off. It keeps the column and
// checks that each text fits on its line (the bench's texts all do, and the
// bench checks it), ends the typed line on Enter and draws the prompt at
// random as the engine does, so that GET ALL and DROP ALL print what the
// engine prints. With the Brenn rules it plays the Brenn turn (process 1
// every turn, the objects listed after a description, no input mark). Each
// text is prepared once and kept, as the engine keeps it (a message by
// itself, and with each object's name). On an Orvix file (readTextsFrom) a
// text is read the first time it is shown, through statements prepared
// once, and kept while the file's data version (looked at once a turn, as
// the engine looks) stays the same.
#pragma once

#include "BenchSupport.h"
#include "support/AdventureFixture.h"

#define SQLITE_HAS_CODEC 1
#include <sqlcipher/sqlite3.h>

#include <QHash>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <array>
#include <cmath>
#include <random>
#include <memory>
#include <cstring>
#include <vector>

namespace bench {

class BareGame
{
public:
    // `autoFlags` is the automatic-flag table the engine loaded.
    BareGame(const orvix::test::AdventureFixture &f, std::vector<int16_t> autoFlags)
        : m_autoFlags(std::move(autoFlags)), m_flags(1025, 0), m_history(10 * 1025, 0)
    {
        for (const auto &w : f.words) {
            if (w.type == 5)
                m_conjunctions << w.word;
            else if (!m_words.contains(w.word))
                m_words.insert(w.word, {w.num, w.type});
        }
        for (const auto &l : f.locations) {
            if (int(m_locations.size()) <= l.num)
                m_locations.resize(size_t(l.num) + 1);
            m_locations[size_t(l.num)].text = l.desc;
            const QStringList exits = l.exits.split(u' ', Qt::SkipEmptyParts);
            for (qsizetype i = 0; i + 1 < exits.size(); i += 2)
                m_locations[size_t(l.num)].exits.push_back({exits[i].toInt(), exits[i + 1].toInt()});
        }
        for (const auto &o : f.objects) {
            m_byNoun[o.noun].push_back(int(m_objects.size()));
            m_objects.push_back({o.loc, o.weight, o.noun, o.adjective});
        }
        m_objectHistory.resize(m_objects.size() * 10);
        for (auto it = f.messages.cbegin(); it != f.messages.cend(); ++it)
            message(m_messages, it.key()) = it.value();
        for (auto it = f.sysMessages.cbegin(); it != f.sysMessages.cend(); ++it)
            message(m_sysMessages, it.key()) = it.value();
        for (const auto &e : f.entries)
            (e.table == 0 ? m_response : m_process1).push_back(compile(e));
        indexByVerb();
        m_maxWeight = f.settings.value(QStringLiteral("maxweight"), 255).toInt();
        m_maxCarried = f.settings.value(QStringLiteral("maxobj"), 255).toInt();
    }

    ~BareGame()
    {
        for (sqlite3_stmt *stmt : m_reads)
            sqlite3_finalize(stmt);
        sqlite3_finalize(m_dataVersion);
        if (m_db)
            sqlite3_close(m_db);
    }
    BareGame(const BareGame &) = delete;
    BareGame &operator=(const BareGame &) = delete;

    // Prints texts as shown: `names` the objects' names as "_" prints them,
    // `listed` as a list does, `mark` the newline mark; `brenn` the Brenn turn.
    void showTexts(std::vector<QString> names, std::vector<QString> listed, const QString &mark, bool brenn,
                   int wordLength, int printWidth)
    {
        m_shown = true;
        m_printWidth = printWidth;
        m_names = std::move(names);
        m_listed = std::move(listed);
        m_mark = mark;
        for (const QString &name : m_listed)
            m_listedShown.push_back(prepare(name));
        m_brenn = brenn;
        m_wordLength = wordLength;
    }

    // Reads every text from the file when it is shown. False when it cannot.
    bool readTextsFrom(const QString &path, const QString &key)
    {
        if (sqlite3_open_v2(path.toUtf8().constData(), &m_db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
            return false;
        bench::keyAsProgram(m_db, path, key);
        sqlite3_exec(m_db, "PRAGMA kdf_iter = 4000", nullptr, nullptr, nullptr);
        static const char *const sql[] = {"SELECT msgmsg FROM messages WHERE msgnum = ?",
                                          "SELECT smsgmsg FROM systemmessages WHERE smsgnum = ?",
                                          "SELECT objdesc FROM objects WHERE objnum = ?",
                                          "SELECT locdesc FROM locations WHERE locnum = ?"};
        for (int k = 0; k < 4; ++k)
            if (sqlite3_prepare_v2(m_db, sql[k], -1, &m_reads[size_t(k)], nullptr) != SQLITE_OK)
                return false;
        return sqlite3_prepare_v2(m_db, "PRAGMA data_version", -1, &m_dataVersion, nullptr) == SQLITE_OK;
    }

    // A line typed at the prompt; what it prints is added to `out`.
    void type(const QString &line, QString &out)
    {
        if (m_db)
            followFile();
        m_brightChanges.clear();
        m_typedAt = out.size();
        // Enter ends the line the player typed on.
        if (m_shown)
            newLine(out);
        QString rest = line;
        for (const QString &c : m_conjunctions)
            rest.replace(u' ' + c + u' ', QStringLiteral("\r"), Qt::CaseInsensitive);
        for (const QString &sentence : rest.split(u'\r', Qt::SkipEmptyParts))
            play(sentence, out);
        if (!m_shown) {
            out += m_sysMessages[2];
            newLine(out);
            out += m_sysMessages[33];
            out += m_sysMessages[34];
            return;
        }
        // One of the four prompts, drawn as the engine draws it.
        const int r = int(std::floor(std::uniform_real_distribution<double>(0.0, 1.0)(m_random) * 100)) + 1;
        showSys(2 + (r > 90 ? 3 : (r > 60 ? 2 : (r > 30 ? 1 : 0))), out);
        newLine(out);
        if (m_brenn)
            return;
        showSys(33, out);
        showSys(34, out);
    }

    int carried() const { return m_carried; }
    // Where bright went on (true) or off in the output of the last line
    // typed, as offsets into it.
    const std::vector<std::pair<qsizetype, bool>> &brightChanges() const { return m_brightChanges; }
    // Whether a text shown did not fit on its line: the floor does not
    // break lines, so its output is then not the engine's.
    bool unfitted() const { return m_unfitted; }

private:
    enum Op { At, Present, Plus, Mes, Done, Desc, DoAll, AutoG, AutoD, NewLine, SysMess };
    struct Step
    {
        Op op;
        int p1 = 0, p2 = 0;
    };
    struct Entry
    {
        int verb, noun;
        std::vector<Step> steps;
    };
    struct Object
    {
        int loc, weight, noun, adjective;
    };
    struct Location
    {
        QString text;
        std::vector<std::pair<int, int>> exits;
    };
    static constexpr int kHere = 255, kCarried = 254, kWorn = 253;

    static QString &message(std::vector<QString> &texts, int n)
    {
        if (int(texts.size()) <= n)
            texts.resize(size_t(n) + 1);
        return texts[size_t(n)];
    }

    static Entry compile(const orvix::test::AdventureFixture::Entry &e)
    {
        static const QHash<QString, std::pair<Op, int>> ops = {
            {QStringLiteral("AT"), {At, 1}},       {QStringLiteral("PRESENT"), {Present, 1}},
            {QStringLiteral("PLUS"), {Plus, 2}},   {QStringLiteral("MES"), {Mes, 1}},
            {QStringLiteral("DONE"), {Done, 0}},   {QStringLiteral("DESC"), {Desc, 0}},
            {QStringLiteral("DOALL"), {DoAll, 1}}, {QStringLiteral("AUTOG"), {AutoG, 0}},
            {QStringLiteral("AUTOD"), {AutoD, 0}}, {QStringLiteral("NEWLINE"), {NewLine, 0}},
            {QStringLiteral("SYSMESS"), {SysMess, 1}}};
        Entry entry{e.verb, e.noun, {}};
        const QStringList words = e.condacts.split(u' ', Qt::SkipEmptyParts);
        for (qsizetype i = 0; i < words.size();) {
            const auto [op, params] = ops.value(words[i]);
            Step step{op};
            if (params > 0)
                step.p1 = words[i + 1].toInt();
            if (params > 1)
                step.p2 = words[i + 2].toInt();
            entry.steps.push_back(step);
            i += 1 + params;
        }
        return entry;
    }

    void play(const QString &sentence, QString &out)
    {
        // The history of positions, as OOPS needs it.
        std::memmove(m_history.data() + 1025, m_history.data(), 9 * 1025 * sizeof(int16_t));
        std::copy(m_flags.begin(), m_flags.end(), m_history.begin());
        std::memmove(m_objectHistory.data() + m_objects.size(), m_objectHistory.data(),
                     9 * m_objects.size() * sizeof(Object));
        std::copy(m_objects.begin(), m_objects.end(), m_objectHistory.begin());
        m_verb = m_noun = m_adjective = 255;
        for (const QString &word : sentence.split(u' ', Qt::SkipEmptyParts)) {
            const auto found = m_words.constFind(word.left(m_wordLength).toUpper());
            if (found == m_words.cend())
                continue;
            const auto [num, type] = found.value();
            if (type == 0 && m_verb == 255)
                m_verb = num;
            else if (type == 3 && m_adjective == 255)
                m_adjective = num;
            else if (type == 2 && m_noun == 255)
                m_noun = num;
        }
        if (m_noun < 20 && m_verb == 255)
            m_verb = m_noun;
        autoFlags();
        ++m_turns;
        m_actionRun = false;
        m_describe = false;
        runTable(out);
        if (!m_actionRun && !m_describe)
            move(out);
        if (m_describe)
            describe(out);
        if (m_brenn)
            for (const Entry &e : m_process1)
                runEntry(e, out);
    }

    void autoFlags()
    {
        for (size_t i = 0; i < m_autoFlags.size(); ++i)
            if (m_autoFlags[i] != 0 && m_flags[i] != 0)
                m_flags[i] = int16_t(m_flags[i] + (m_autoFlags[i] < 0 ? -1 : 1));
    }

    static bool fits(int entryWord, int word) { return entryWord == 1 || entryWord == 255 || entryWord == word; }

    // The response entries whose verb fits each verb, in table order: the
    // entries the engine's verb index walks for a sentence with that verb.
    void indexByVerb()
    {
        for (int verb = 0; verb < 256; ++verb)
            for (size_t e = 0; e < m_response.size(); ++e)
                if (fits(m_response[e].verb, verb))
                    m_byVerb[size_t(verb)].push_back(int(e));
    }

    // Every fitting entry until one ends the table.
    void runTable(QString &out)
    {
        const int noun = m_noun;
        for (int e : m_byVerb[size_t(m_verb)]) {
            const Entry &entry = m_response[size_t(e)];
            if (fits(entry.noun, noun) && runEntry(entry, out))
                return;
        }
    }

    // True when the entry ends the table.
    bool runEntry(const Entry &e, QString &out)
    {
        for (const Step &s : e.steps) {
            switch (s.op) {
            case At: if (m_location != s.p1) return false; break;
            case Present: if (!present(s.p1)) return false; break;
            case Plus: m_flags[size_t(s.p1)] = int16_t(m_flags[size_t(s.p1)] + s.p2); m_actionRun = true; break;
            case Mes: showMessage(s.p1, out); newLine(out); m_actionRun = true; break;
            case Done: m_actionRun = true; return true;
            case Desc: m_describe = true; return true;
            case DoAll: doAll(s.p1, out); m_actionRun = true; break;
            case AutoG: autoGet(out); m_actionRun = true; break;
            case AutoD: autoDrop(out); m_actionRun = true; break;
            case NewLine: newLine(out); break;
            case SysMess: showSys(s.p1, out, m_referenced); m_actionRun = true; break;
            }
        }
        return false;
    }

    bool present(int o) const
    {
        const int at = m_objects[size_t(o)].loc;
        return at == m_location || at == kCarried || at == kWorn;
    }

    void doAll(int place, QString &out)
    {
        const int where = place == kHere ? m_location : place;
        for (const Object &o : m_objects) {
            if (o.loc != where)
                continue;
            m_noun = o.noun;
            m_adjective = o.adjective;
            runTable(out);
        }
    }

    // The named object at the first of the places that has it.
    int find(std::initializer_list<int> places) const
    {
        const auto named = m_byNoun.constFind(m_noun);
        if (named == m_byNoun.cend())
            return -1;
        for (int place : places) {
            const int where = place == kHere ? m_location : place;
            for (int o : *named)
                if (m_objects[size_t(o)].loc == where
                    && (m_objects[size_t(o)].adjective == m_adjective || m_objects[size_t(o)].adjective == 255))
                    return o;
        }
        return -1;
    }

    void autoGet(QString &out)
    {
        const int o = find({kHere, kCarried, kWorn});
        m_referenced = o;
        Object &obj = m_objects[size_t(o)];
        if (obj.loc == kCarried || obj.loc == kWorn) {
            showSys(25, out, o);
            return;
        }
        if (m_carriedWeight + obj.weight > m_maxWeight || m_carried + 1 > m_maxCarried) {
            showSys(43, out, o);
            return;
        }
        obj.loc = kCarried;
        ++m_carried;
        m_carriedWeight += obj.weight;
        if (!m_brenn) // the Brenn rules take in silence
            showSys(36, out, o);
    }

    void autoDrop(QString &out)
    {
        const int o = find({kCarried, kWorn, kHere});
        m_referenced = o;
        Object &obj = m_objects[size_t(o)];
        if (obj.loc != kCarried && obj.loc != kWorn) {
            showSys(28, out, o);
            return;
        }
        obj.loc = m_location;
        --m_carried;
        m_carriedWeight -= obj.weight;
        if (!m_brenn)
            showSys(39, out, o);
    }

    void move(QString &out)
    {
        for (const auto &[word, to] : m_locations[size_t(m_location)].exits) {
            if (word == m_verb) {
                m_location = to;
                m_describe = true;
                return;
            }
        }
        showSys(m_verb < 20 ? 7 : 6, out);
    }

    void describe(QString &out)
    {
        if (m_shown)
            show(3, m_location, -1, out);
        else
            out += m_locations[size_t(m_location)].text;
        newLine(out);
        if (m_brenn) {
            listObjects(out);
            return;
        }
        for (const Entry &e : m_process1)
            runEntry(e, out);
    }

    // The Brenn description's list of the objects here, one a line.
    void listObjects(QString &out)
    {
        bool any = false;
        for (size_t o = 0; o < m_objects.size(); ++o) {
            if (m_objects[o].loc != m_location)
                continue;
            if (!any)
                showSys(1, out);
            if (!any)
                newLine(out);
            any = true;
            if (m_db)
                read(2, int(o)); // the engine reads the text to name the object
            emit(m_listedShown[o], out);
            newLine(out);
        }
    }

    // A turn starts: the texts kept stay while no program wrote the file.
    void followFile()
    {
        sqlite3_reset(m_dataVersion);
        const qint64 version = sqlite3_step(m_dataVersion) == SQLITE_ROW ? sqlite3_column_int64(m_dataVersion, 0) : -2;
        sqlite3_reset(m_dataVersion);
        if (version == m_version)
            return;
        m_version = version;
        for (auto &texts : m_texts)
            texts.clear();
        m_prepared.clear();
    }

    // Text `n` of read statement `k` (0 messages, 1 system messages, 2
    // objects, 3 locations), read the first time.
    const QString &read(int k, int n)
    {
        QHash<int, QString> &texts = m_texts[size_t(k)];
        const auto kept = texts.constFind(n);
        if (kept != texts.cend())
            return *kept;
        sqlite3_stmt *stmt = m_reads[size_t(k)];
        sqlite3_reset(stmt);
        sqlite3_bind_int(stmt, 1, n);
        QString text;
        if (sqlite3_step(stmt) == SQLITE_ROW)
            text = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0)),
                                     sqlite3_column_bytes(stmt, 0));
        sqlite3_reset(stmt);
        return *texts.insert(n, text);
    }

    // The stored text `n` of kind `k` (as read()).
    const QString &stored(int k, int n)
    {
        if (m_db)
            return read(k, n);
        switch (k) {
        case 0: return m_messages[size_t(n)];
        case 1: return m_sysMessages[size_t(n)];
        default: return m_locations[size_t(n)].text;
        }
    }

    // A text as the screen shows it: its tags taken out, with the places
    // where bright goes on and off beside it; marks as line ends; entities
    // decoded; and the lengths of its lines, for the line breaks.
    struct Shown
    {
        QString text;
        std::vector<std::pair<qsizetype, bool>> bright;
        qsizetype firstLine = 0; // characters before the first line end
        qsizetype widest = 0;    // the longest line
        qsizetype lastLine = -1; // where the last line starts, or -1 without a line end
    };

    Shown prepare(const QString &raw) const
    {
        Shown s;
        for (qsizetype i = 0; i < raw.size();) {
            if (raw[i] != u'<') {
                s.text += raw[i++];
                continue;
            }
            const qsizetype close = raw.indexOf(u'>', i);
            const QString tag = raw.mid(i + 1, close < 0 ? -1 : close - i - 1).toLower();
            if (tag == QStringLiteral("bright") || tag == QStringLiteral("/bright"))
                s.bright.push_back({s.text.size(), tag == QStringLiteral("bright")});
            i = close < 0 ? raw.size() : close + 1;
        }
        s.text.replace(m_mark, QStringLiteral("\n"));
        if (s.text.contains(u'&')) {
            s.text.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
            s.text.replace(QStringLiteral("&gt;"), QStringLiteral(">"));
            s.text.replace(QStringLiteral("&lt;"), QStringLiteral("<"));
            s.text.replace(QStringLiteral("&sp;"), QStringLiteral(" "));
        }
        const QStringList lines = s.text.split(u'\n');
        s.firstLine = lines.front().size();
        for (const QString &line : lines)
            s.widest = std::max(s.widest, line.size());
        if (lines.size() > 1)
            s.lastLine = s.text.size() - lines.back().size();
        return s;
    }

    // Text `n` of kind `k` as shown, prepared the first time: "_" the name
    // of object `obj`. It goes on the line when it fits there, as the
    // engine's words do.
    void show(int k, int n, int obj, QString &out)
    {
        const qint64 key = (qint64(k) << 48) | (qint64(obj + 1) << 24) | qint64(n);
        auto kept = m_prepared.constFind(key);
        if (kept == m_prepared.cend()) {
            QString text = stored(k, n);
            if (obj >= 0 && text.contains(u'_')) {
                if (m_db)
                    read(2, obj); // the engine reads the object's text for its name
                text.replace(u'_', m_names[size_t(obj)]);
            }
            kept = m_prepared.insert(key, prepare(text));
        }
        emit(*kept, out);
    }

    // A text as shown onto the output.
    void emit(const Shown &s, QString &out)
    {
        if (m_column + s.firstLine > m_printWidth || s.widest > m_printWidth)
            m_unfitted = true;
        const qsizetype at = out.size() - m_typedAt;
        for (const auto &[where, on] : s.bright)
            m_brightChanges.push_back({at + where, on});
        out += s.text;
        m_column = s.lastLine >= 0 ? s.text.size() - s.lastLine : m_column + s.text.size();
    }

    void newLine(QString &out)
    {
        out += u'\n';
        m_column = 0;
    }

    void showSys(int n, QString &out, int obj = -1)
    {
        if (!m_shown)
            out += m_sysMessages[size_t(n)];
        else
            show(1, n, obj, out);
    }

    void showMessage(int n, QString &out)
    {
        if (!m_shown)
            out += m_messages[size_t(n)];
        else
            show(0, n, -1, out);
    }

    QHash<QString, std::pair<int, int>> m_words;
    QStringList m_conjunctions;
    std::vector<Location> m_locations;
    std::vector<Object> m_objects;
    QHash<int, std::vector<int>> m_byNoun; // the objects of each noun
    std::vector<Object> m_objectHistory;
    std::vector<QString> m_messages;
    std::vector<QString> m_sysMessages;
    std::vector<Entry> m_response;
    std::array<std::vector<int>, 256> m_byVerb;
    std::vector<Entry> m_process1;
    std::vector<int16_t> m_autoFlags;
    std::vector<int16_t> m_flags;
    std::vector<int16_t> m_history;
    int m_location = 0;
    int m_referenced = -1; // the object of the last AUTOG or AUTOD
    int m_verb = 255, m_noun = 255, m_adjective = 255;
    int m_carried = 0, m_carriedWeight = 0, m_maxWeight = 255, m_maxCarried = 255, m_turns = 0;
    bool m_actionRun = false, m_describe = false;
    // Texts as shown (showTexts, readTextsFrom).
    bool m_shown = false, m_brenn = false;
    int m_wordLength = 5;
    std::vector<QString> m_names, m_listed;
    std::vector<Shown> m_listedShown; // the names as a list shows them
    QString m_mark;
    sqlite3 *m_db = nullptr;
    std::array<sqlite3_stmt *, 4> m_reads{};
    sqlite3_stmt *m_dataVersion = nullptr;
    qint64 m_version = -1;
    std::array<QHash<int, QString>, 4> m_texts; // the texts read, by kind and number
    QHash<qint64, Shown> m_prepared;            // the texts as shown, by kind, number and object
    int m_printWidth = 40;
    qsizetype m_column = 0;    // characters on the output's current line
    qsizetype m_typedAt = 0;   // where the output of the last line typed starts
    std::vector<std::pair<qsizetype, bool>> m_brightChanges;
    bool m_unfitted = false;
    std::mt19937 m_random{1};
};

} // namespace bench
