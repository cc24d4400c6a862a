/*
 * Finds which bound parameters of an INSERT, REPLACE or UPDATE go straight into a column. The text
 * is first cut into tokens, with every parameter numbered on the way; a Reader then walks the
 * tokens once from left to right, and the read functions append what they recognise to one result.
 * It is no full parser: on a form they do not know, the read functions stop and keep the targets
 * found so far. A statement that starts with another word, WITH included, gives an empty result.
 */
#include "SqlWriteTargets.h"

#include <QHash>

using namespace Qt::Literals::StringLiterals;

namespace orvix::core {

namespace {

struct Token
{
    enum Kind { Word, Name, Text, Number, Parameter, Symbol } kind;
    // Upper-casing lets keywords be compared directly, but an unquoted column name also comes out
    // in upper case, while a quoted one keeps its case.
    QString text;  // words upper-cased; quoted names without their quotes
    int parameter = 0;
};

// SQLite numbers "?" one above the highest number given so far, "?NNN" as
// written, and a named parameter at its first use.
class ParameterNumbers
{
public:
    // Must be called once for each parameter in text order, because each number depends on those
    // before it: "?5, ?, :a, :a" gives 5, 6, 7, 7.
    int next(const QString &text)
    {
        if (text == u"?"_s)
            return ++m_highest;
        if (text.startsWith(u'?')) {
            const int n = text.mid(1).toInt();
            m_highest = std::max(m_highest, n);
            return n;
        }
        // The key includes the prefix character, so :a and @a are two parameters with two numbers.
        const auto it = m_named.constFind(text);
        if (it != m_named.cend())
            return *it;
        m_named.insert(text, ++m_highest);
        return m_highest;
    }

private:
    int m_highest = 0;
    QHash<QString, int> m_named;
};

bool isWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_' || c == u'$';
}

// Numbers parameters over the whole statement, also those inside expressions that are not listed
// later. In "SET a = max(?, 1), b = ?" the value for b is therefore correctly number 2. The order
// of the branches matters, since digits and "$" also count as word characters.
std::vector<Token> tokenize(const QString &sql)
{
    std::vector<Token> tokens;
    ParameterNumbers numbers;
    const qsizetype n = sql.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = sql.at(i);
        if (c.isSpace()) {
            ++i;
        } else if (c == u'-' && i + 1 < n && sql.at(i + 1) == u'-') {
            while (i < n && sql.at(i) != u'\n')
                ++i;
        } else if (c == u'/' && i + 1 < n && sql.at(i + 1) == u'*') {
            const qsizetype end = sql.indexOf(u"*/"_s, i + 2);
            // An unclosed comment runs to the end of the text.
            i = end < 0 ? n : end + 2;
        } else if (c == u'\'' || c == u'"' || c == u'`' || c == u'[') {
            const QChar close = c == u'[' ? u']' : c;
            QString text;
            ++i;
            while (i < n) {
                if (sql.at(i) == close) {
                    // A doubled quote stands for one quote character, so 'it''s' is read as it's.
                    // Square brackets have no such escape and end at the first "]".
                    if (close != u']' && i + 1 < n && sql.at(i + 1) == close) {
                        text += close;
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                text += sql.at(i++);
            }
            // Only single quotes make a text value; the other three kinds of quoting give a name,
            // which takeName() accepts.
            tokens.push_back({c == u'\'' ? Token::Text : Token::Name, text});
        } else if (c == u'?' || ((c == u':' || c == u'@' || c == u'$') && i + 1 < n && isWordChar(sql.at(i + 1)))) {
            // A bare "?" ends at once, while "?12" and ":name" take in the word characters that
            // follow.
            qsizetype end = i + 1;
            while (end < n && isWordChar(sql.at(end)))
                ++end;
            const QString text = sql.mid(i, end - i);
            tokens.push_back({Token::Parameter, text, numbers.next(text)});
            i = end;
        } else if (c.isDigit() || (c == u'.' && i + 1 < n && sql.at(i + 1).isDigit())) {
            qsizetype end = i + 1;
            while (end < n && (isWordChar(sql.at(end)) || sql.at(end) == u'.'))
                ++end;
            tokens.push_back({Token::Number, sql.mid(i, end - i)});
            i = end;
        } else if (isWordChar(c)) {
            qsizetype end = i + 1;
            while (end < n && isWordChar(sql.at(end)))
                ++end;
            tokens.push_back({Token::Word, sql.mid(i, end - i).toUpper()});
            i = end;
        } else {
            // Symbols are single characters, so "||" becomes two tokens.
            tokens.push_back({Token::Symbol, QString(c)});
            ++i;
        }
    }
    return tokens;
}

// A cursor over the tokens. The take functions move on only when the next token fits and otherwise
// leave the position alone, so callers can try optional parts one after another.
class Reader
{
public:
    explicit Reader(std::vector<Token> tokens) : m_tokens(std::move(tokens)) {}

    bool atEnd() const { return m_pos >= m_tokens.size(); }
    const Token *peek(size_t ahead = 0) const
    {
        // Null past the end, which isWord() and isSymbol() treat as no match.
        return m_pos + ahead < m_tokens.size() ? &m_tokens[m_pos + ahead] : nullptr;
    }
    bool isWord(const char16_t *word, size_t ahead = 0) const
    {
        const Token *t = peek(ahead);
        return t && t->kind == Token::Word && t->text == QStringView(word);
    }
    bool isSymbol(char16_t symbol, size_t ahead = 0) const
    {
        const Token *t = peek(ahead);
        return t && t->kind == Token::Symbol && t->text.size() == 1 && t->text.at(0) == symbol;
    }
    bool takeWord(const char16_t *word)
    {
        if (!isWord(word))
            return false;
        ++m_pos;
        return true;
    }
    bool takeSymbol(char16_t symbol)
    {
        if (!isSymbol(symbol))
            return false;
        ++m_pos;
        return true;
    }
    // A table or column name; "" when the next token is none.
    QString takeName()
    {
        const Token *t = peek();
        if (!t || (t->kind != Token::Word && t->kind != Token::Name))
            return QString();
        ++m_pos;
        return t->text;
    }
    // A possibly schema-qualified table name.
    QString takeTableName()
    {
        // With "main.t" the schema is dropped and T is returned.
        QString name = takeName();
        if (!name.isEmpty() && takeSymbol(u'.'))
            name = takeName();
        return name;
    }
    // The tokens of one expression, up to a ',' or ')' at its own depth or a
    // clause word; the stop itself is not taken.
    std::vector<Token> takeExpression()
    {
        static const char16_t *const stops[] = {u"FROM", u"WHERE", u"RETURNING", u"ORDER", u"LIMIT", u"ON"};
        std::vector<Token> expression;
        int depth = 0;
        while (!atEnd()) {
            // Testing for the stop before counting parentheses keeps the depth from going below
            // zero: the ")" that closes a VALUES row is left for the caller.
            if (depth == 0 && (isSymbol(u',') || isSymbol(u')') || isSymbol(u';')))
                break;
            // Clause words count only outside parentheses, so a subquery such as "(SELECT x FROM
            // y)" is taken whole.
            if (depth == 0) {
                bool stop = false;
                for (const char16_t *word : stops)
                    stop = stop || isWord(word);
                if (stop)
                    break;
            }
            if (isSymbol(u'('))
                ++depth;
            else if (isSymbol(u')'))
                --depth;
            expression.push_back(*peek());
            ++m_pos;
        }
        return expression;
    }
    // Reads on to the word sequence at depth 0; false when it never comes.
    bool skipTo(std::initializer_list<const char16_t *> words)
    {
        int depth = 0;
        while (!atEnd()) {
            if (isSymbol(u'('))
                ++depth;
            else if (isSymbol(u')'))
                --depth;
            if (depth == 0) {
                size_t k = 0;
                for (const char16_t *w : words) {
                    if (!isWord(w, k))
                        break;
                    ++k;
                }
                if (k == words.size()) {
                    // Leaves the position just behind the last word of the sequence, on the first
                    // assignment after SET.
                    m_pos += k;
                    return true;
                }
            }
            ++m_pos;
        }
        return false;
    }

private:
    std::vector<Token> m_tokens;
    size_t m_pos = 0;
};

void addIfParameter(SqlWriteTargets &result, const std::vector<Token> &expression, const QString &column,
                    int position)
{
    // A parameter counts only when it is the whole expression. "? + 1" or "(?)" has more than one
    // token and is passed over, as its value may change before it is stored.
    if (expression.size() == 1 && expression.front().kind == Token::Parameter)
        result.targets.push_back({expression.front().parameter, column, position});
}

// "c = expr, (a, b) = (...), ..." of an UPDATE or an upsert.
void readAssignments(Reader &reader, SqlWriteTargets &result)
{
    do {
        if (reader.isSymbol(u'(')) {
            reader.takeExpression(); // a column list: its values are not single columns here
            reader.takeSymbol(u')');
            if (reader.takeSymbol(u'='))
                reader.takeExpression();
            continue;
        }
        const QString column = reader.takeName();
        if (column.isEmpty() || !reader.takeSymbol(u'='))
            return;
        // takeExpression() stops at WHERE, FROM or RETURNING, where no comma follows, so the loop
        // ends before parameters of those clauses can be taken for assignments.
        addIfParameter(result, reader.takeExpression(), column, -1);
    } while (reader.takeSymbol(u','));
}

void readInsert(Reader &reader, SqlWriteTargets &result)
{
    // Steps over the conflict word, as in "INSERT OR IGNORE INTO".
    if (reader.takeWord(u"OR"))
        reader.takeName();
    if (!reader.takeWord(u"INTO"))
        return;
    result.table = reader.takeTableName();
    if (reader.takeWord(u"AS"))
        reader.takeName();
    QStringList columns;
    if (reader.takeSymbol(u'(')) {
        do {
            columns << reader.takeName();
        } while (reader.takeSymbol(u','));
        if (!reader.takeSymbol(u')'))
            return;
    }
    if (reader.takeWord(u"VALUES")) {
        do {
            if (!reader.takeSymbol(u'('))
                return;
            // Starts again for each row: "VALUES (?, 5), (?, ?)" without a column list gives
            // parameter 1 at position 0, then 2 at 0 and 3 at 1.
            int position = 0;
            do {
                const auto expression = reader.takeExpression();
                if (columns.isEmpty())
                    addIfParameter(result, expression, QString(), position);
                else if (position < columns.size())
                    addIfParameter(result, expression, columns.at(position), -1);
                ++position;
            } while (reader.takeSymbol(u','));
            if (!reader.takeSymbol(u')'))
                return;
        } while (reader.takeSymbol(u','));
    }
    // Also reached for INSERT ... SELECT, whose tokens are skipped until an upsert clause turns
    // up. The conflict columns in parentheses are passed over by depth.
    if (reader.skipTo({u"DO", u"UPDATE", u"SET"}))
        readAssignments(reader, result);
}

void readUpdate(Reader &reader, SqlWriteTargets &result)
{
    if (reader.takeWord(u"OR"))
        reader.takeName();
    result.table = reader.takeTableName();
    if (reader.takeWord(u"AS"))
        reader.takeName();
    // Anything between the table name and SET is skipped.
    if (!reader.skipTo({u"SET"}))
        return;
    readAssignments(reader, result);
}

} // namespace

SqlWriteTargets FindWriteTargets(const QString &sql)
{
    SqlWriteTargets result;
    Reader reader(tokenize(sql));
    if (reader.takeWord(u"INSERT") || reader.takeWord(u"REPLACE")) {
        if (!reader.isWord(u"INTO") && !reader.isWord(u"OR")) // REPLACE as a function of a SELECT
            return {};
        readInsert(reader, result);
    } else if (reader.takeWord(u"UPDATE")) {
        readUpdate(reader, result);
    }
    // Without a table name the columns would belong to nothing, so callers never see targets with
    // an empty table.
    if (result.table.isEmpty())
        result.targets.clear();
    return result;
}

} // namespace orvix::core
