/*
 * Converts object records to and from a text form of nested "object Name: Class … end" blocks,
 * each holding "name = value" properties and then child objects. Writing walks an ObjectRecord
 * recursively, indenting two spaces per level and ending lines with CR LF. Parsing uses a Parser
 * with one token of lookahead: callers inspect tok()/text() and call next() to advance, and any
 * error throws StreamError carrying the current token's line. parseObject reads a header, then
 * properties until a nested object keyword or "end", then children, so children must follow
 * properties, as writeObject emits them.
 */
#include "zet/stream/ComponentText.h"

#include "zet/stream/ComponentStream.h"

#include <limits>

namespace zet::stream {

// ---- Writing ---------------------------------------------------------------

namespace {

const QString kEol = QStringLiteral("\r\n");

// Example: "a'b" opens a quoted run for a, closes it for the quote, emits #39, then reopens for b,
// giving 'a'#39'b'. An empty string has no characters to quote, so it is written as '' explicitly.
QString quoteString(const QString& s)
{
    // Characters below the space and the quote itself go outside the quotes
    // as #<code>; pieces of 64 characters are joined with " +" line breaks.
    if (s.isEmpty())
        return QStringLiteral("''");
    QString out;
    // Tracks whether a quoted run is open, so consecutive printable characters share one pair of
    // quotes.
    bool inQuotes = false;
    for (const QChar c : s) {
        if (c.unicode() < 32 || c == '\'') {
            if (inQuotes) {
                out += '\'';
                inQuotes = false;
            }
            out += '#' + QString::number(c.unicode());
        } else {
            if (!inQuotes) {
                out += '\'';
                inQuotes = true;
            }
            out += c;
        }
    }
    if (inQuotes)
        out += '\'';
    return out;
}

void writeString(QString& out, const QString& s, const QString& indent)
{
    // Longer strings are cut into 64-character pieces, each quoted on its own. Example: 130
    // characters give pieces of 64, 64 and 2, and the second and third start on continuation
    // lines. parseStringValue joins them back on '+'.
    if (s.size() <= 64) {
        out += quoteString(s);
        return;
    }
    for (qsizetype i = 0; i < s.size(); i += 64) {
        if (i > 0)
            out += QStringLiteral(" +") + kEol + indent;
        out += quoteString(s.mid(i, 64));
    }
}

void writeValue(QString& out, const Value& v, const QString& indent)
{
    switch (v.kind) {
    case Value::Kind::Integer:
        out += QString::number(v.integer);
        break;
    case Value::Kind::Ident:
        out += v.text;
        break;
    case Value::Kind::Boolean:
        out += v.boolean ? QStringLiteral("True") : QStringLiteral("False");
        break;
    case Value::Kind::String:
        // Continuation lines of a long string sit one level deeper than the property.
        writeString(out, v.text, indent + QStringLiteral("  "));
        break;
    case Value::Kind::Set:
        // Set members are written verbatim, and the parser reads each one back as an identifier.
        out += '[' + v.members.join(QStringLiteral(", ")) + ']';
        break;
    case Value::Kind::List: {
        out += '(';
        const QString inner = indent + QStringLiteral("  ");
        for (const Value& item : v.items) {
            // Each item goes on its own line one level deeper; the ')' follows the last item on
            // its line, and an empty list is "()".
            out += kEol + inner;
            writeValue(out, item, inner);
        }
        out += ')';
        break;
    }
    case Value::Kind::Binary: {
        out += '{';
        const QString inner = indent + QStringLiteral("  ");
        // Upper-case hex, 64 digits (32 bytes) per line; empty data gives "{}".
        const QByteArray hex = v.bytes.toHex().toUpper();
        for (qsizetype i = 0; i < hex.size(); i += 64)
            out += kEol + inner + QString::fromLatin1(hex.mid(i, 64));
        out += '}';
        break;
    }
    }
}

void writeObject(QString& out, const ObjectRecord& r, const QString& indent)
{
    // Inline takes precedence over Inherited when both flags are set; with neither flag the
    // keyword is "object".
    QString keyword = QStringLiteral("object");
    if (r.flags & FlagInline)
        keyword = QStringLiteral("inline");
    else if (r.flags & FlagInherited)
        keyword = QStringLiteral("inherited");
    out += indent + keyword + ' ';
    // Without a name only the class is written, which the parser reads back as a class name.
    if (!r.name.isEmpty())
        out += r.name + QStringLiteral(": ");
    out += r.className;
    if (r.flags & FlagChildPos)
        out += QStringLiteral(" [%1]").arg(r.childPosition);
    out += kEol;
    const QString inner = indent + QStringLiteral("  ");
    for (const Property& p : r.properties) {
        out += inner + p.name + QStringLiteral(" = ");
        writeValue(out, p.value, inner);
        out += kEol;
    }
    for (const ObjectRecord& c : r.children)
        writeObject(out, c, inner);
    out += indent + QStringLiteral("end") + kEol;
}

// ---- Parsing ---------------------------------------------------------------

enum class Tok { End, Symbol, Integer, Float, String, Char };

class Parser {
public:
    // Reads the first token at once, so tok() is valid before the caller does anything.
    explicit Parser(const QString& text) : s_(text) { next(); }

    Tok tok() const { return tok_; }
    const QString& text() const { return text_; }
    int line() const { return tokLine_; }

    [[noreturn]] void error(const QString& what) const
    {
        throw StreamError(QStringLiteral("%1 on line %2").arg(what).arg(tokLine_), -1, tokLine_);
    }

    bool isChar(QChar c) const { return tok_ == Tok::Char && text_.size() == 1 && text_.at(0) == c; }
    bool isSymbol(const char* word) const
    {
        return tok_ == Tok::Symbol && text_.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
    }

    void expectChar(QChar c)
    {
        if (!isChar(c))
            error(QStringLiteral("'%1' expected").arg(c));
        next();
    }

    QString identifier()
    {
        if (tok_ != Tok::Symbol)
            error(QStringLiteral("Identifier expected"));
        QString t = text_;
        next();
        return t;
    }

    void next()
    {
        skipBlanks();
        // The token's line is taken after blanks are skipped, so errors point at the token itself
        // rather than the preceding whitespace.
        tokLine_ = line_;
        text_.clear();
        if (pos_ >= s_.size()) {
            tok_ = Tok::End;
            return;
        }
        const QChar c = s_.at(pos_);
        // Dots are allowed inside a name, so a dotted name is a single Symbol.
        if (c.isLetter() || c == '_') {
            while (pos_ < s_.size() &&
                   (s_.at(pos_).isLetterOrNumber() || s_.at(pos_) == '_' || s_.at(pos_) == '.'))
                text_ += s_.at(pos_++);
            tok_ = Tok::Symbol;
            return;
        }
        if (c == '\'' || c == '#') {
            readString();
            tok_ = Tok::String;
            return;
        }
        // The '$' is kept in the text so parseValue can tell hexadecimal from decimal.
        if (c == '$') {
            ++pos_;
            while (pos_ < s_.size() && isHex(s_.at(pos_)))
                text_ += s_.at(pos_++);
            if (text_.isEmpty())
                error(QStringLiteral("Invalid number"));
            text_.prepend('$');
            tok_ = Tok::Integer;
            return;
        }
        // A sign counts only when a digit follows it; otherwise '+' becomes a Char token, which
        // parseStringValue uses to join strings. Example: "1.5e-3" switches to Float at '.', and
        // the '-' is taken because the character before it is 'e'.
        if (c.isDigit() || ((c == '-' || c == '+') && pos_ + 1 < s_.size() && s_.at(pos_ + 1).isDigit())) {
            text_ += s_.at(pos_++);
            while (pos_ < s_.size() && s_.at(pos_).isDigit())
                text_ += s_.at(pos_++);
            tok_ = Tok::Integer;
            while (pos_ < s_.size() &&
                   (s_.at(pos_).isDigit() || s_.at(pos_) == '.' || s_.at(pos_) == 'e' || s_.at(pos_) == 'E' ||
                    ((s_.at(pos_) == '+' || s_.at(pos_) == '-') &&
                     (s_.at(pos_ - 1) == 'e' || s_.at(pos_ - 1) == 'E')))) {
                text_ += s_.at(pos_++);
                tok_ = Tok::Float;
            }
            return;
        }
        // Any other character becomes a one-character Char token.
        text_ = QString(c);
        ++pos_;
        tok_ = Tok::Char;
    }

    // The raw text up to the closing brace (binary data), as hex digits.
    QByteArray hexUntilBrace()
    {
        QByteArray hex;
        // Reads raw characters from just after the '{' rather than tokens, skipping whitespace and
        // counting newlines.
        while (pos_ < s_.size() && s_.at(pos_) != '}') {
            const QChar c = s_.at(pos_++);
            if (c == '\n')
                ++line_;
            if (c.isSpace())
                continue;
            if (!isHex(c)) {
                tokLine_ = line_;
                error(QStringLiteral("Invalid binary value"));
            }
            hex += static_cast<char>(c.unicode());
        }
        // Fails if the closing brace is missing or there is an odd number of digits, since bytes
        // need digit pairs.
        if (pos_ >= s_.size() || hex.size() % 2 != 0) {
            tokLine_ = line_;
            error(QStringLiteral("Invalid binary value"));
        }
        // Steps past the '}', then loads the token that follows, so the caller sees the next value
        // or property.
        ++pos_;
        next();
        return QByteArray::fromHex(hex);
    }

private:
    static bool isHex(QChar c) { return c.isDigit() || (c.toLower() >= 'a' && c.toLower() <= 'f'); }

    void skipBlanks()
    {
        while (pos_ < s_.size()) {
            const QChar c = s_.at(pos_);
            if (c == '\n')
                ++line_;
            // NUL characters are skipped like whitespace.
            if (!c.isSpace() && c != QChar(0))
                break;
            ++pos_;
        }
    }

    // Concatenates adjacent quoted runs and #codes with nothing between them, so 'a'#39'b' reads
    // as a'b. Inside quotes a doubled quote is one literal quote, and a quoted run may not cross a
    // line end.
    void readString()
    {
        for (;;) {
            if (pos_ < s_.size() && s_.at(pos_) == '\'') {
                ++pos_;
                for (;;) {
                    if (pos_ >= s_.size() || s_.at(pos_) == '\n' || s_.at(pos_) == '\r')
                        error(QStringLiteral("Unterminated string"));
                    if (s_.at(pos_) == '\'') {
                        if (pos_ + 1 < s_.size() && s_.at(pos_ + 1) == '\'') {
                            text_ += '\'';
                            pos_ += 2;
                            continue;
                        }
                        ++pos_;
                        break;
                    }
                    text_ += s_.at(pos_++);
                }
            } else if (pos_ < s_.size() && s_.at(pos_) == '#') {
                ++pos_;
                QString digits;
                // At most six digits are read. A bare '#' leaves digits empty, so toUInt fails,
                // and codes above 0xFFFF are rejected.
                while (pos_ < s_.size() && s_.at(pos_).isDigit() && digits.size() < 6)
                    digits += s_.at(pos_++);
                bool ok = false;
                const uint code = digits.toUInt(&ok);
                if (!ok || code > 0xFFFF)
                    error(QStringLiteral("Invalid string constant"));
                text_ += QChar(static_cast<char16_t>(code));
            } else {
                break;
            }
        }
    }

    // Only a reference is held, so the text must outlive the Parser.
    const QString& s_;
    qsizetype pos_ = 0;
    int line_ = 1;
    int tokLine_ = 1;
    Tok tok_ = Tok::End;
    QString text_;
};

Value parseValue(Parser& p, int depth);

// Joins the pieces that writeString separated with " +" line breaks.
QString parseStringValue(Parser& p)
{
    QString s = p.text();
    p.next();
    while (p.isChar('+')) {
        p.next();
        if (p.tok() != Tok::String)
            p.error(QStringLiteral("String expected"));
        s += p.text();
        p.next();
    }
    return s;
}

Value parseValue(Parser& p, int depth)
{
    if (depth > MaxNestingDepth)
        p.error(QStringLiteral("Values nested too deeply"));
    switch (p.tok()) {
    case Tok::Integer: {
        bool ok = false;
        const QString t = p.text();
        // Hexadecimal text is parsed unsigned; more than eight hex digits make toUInt fail.
        const qint64 v =
            t.startsWith('$') ? static_cast<qint64>(t.mid(1).toUInt(&ok, 16)) : t.toLongLong(&ok, 10);
        // Accepts -2147483648 through 0xFFFFFFFF. Example: $FFFFFFFF is 4294967295, whose 32-bit
        // pattern becomes -1, and decimal 4294967295 gives the same result.
        if (!ok || v < std::numeric_limits<std::int32_t>::min() || v > 0xFFFFFFFFLL)
            p.error(QStringLiteral("Invalid integer value"));
        p.next();
        // Hexadecimal values above the signed range keep their 32-bit pattern.
        return Value::fromInteger(static_cast<std::int32_t>(static_cast<std::uint32_t>(v)));
    }
    case Tok::Float:
        // error() does not return, so this case cannot fall through.
        p.error(QStringLiteral("Floating-point values are not supported"));
    case Tok::String:
        return Value::fromString(parseStringValue(p));
    case Tok::Symbol: {
        const QString t = p.text();
        p.next();
        // True and False are matched case-insensitively; any other symbol is kept as an
        // identifier.
        if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
            return Value::fromBoolean(true);
        if (t.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
            return Value::fromBoolean(false);
        return Value::fromIdent(t);
    }
    case Tok::Char:
        if (p.isChar('[')) {
            p.next();
            QStringList members;
            // "[]" gives an empty set; members are separated by commas.
            if (!p.isChar(']')) {
                for (;;) {
                    members << p.identifier();
                    if (p.isChar(']'))
                        break;
                    p.expectChar(',');
                }
            }
            p.next();
            return Value::fromSet(members);
        }
        if (p.isChar('(')) {
            p.next();
            std::vector<Value> items;
            // List items have no separators; only ')' ends the list.
            while (!p.isChar(')')) {
                if (p.tok() == Tok::End)
                    p.error(QStringLiteral("')' expected"));
                items.push_back(parseValue(p, depth + 1));
            }
            p.next();
            return Value::fromList(std::move(items));
        }
        // hexUntilBrace consumes everything through the '}' and advances to the next token.
        if (p.isChar('{'))
            return Value::fromBinary(p.hexUntilBrace());
        break;
    case Tok::End:
        break;
    }
    // Reached on End and on any Char that cannot start a value, such as ')'.
    p.error(QStringLiteral("Invalid property value"));
}

ObjectRecord parseObject(Parser& p, int depth)
{
    if (depth > MaxNestingDepth)
        p.error(QStringLiteral("Objects nested too deeply"));
    ObjectRecord r;
    if (p.isSymbol("inherited"))
        r.flags = FlagInherited;
    else if (p.isSymbol("inline"))
        r.flags = FlagInline;
    else if (!p.isSymbol("object"))
        p.error(QStringLiteral("'OBJECT' expected"));
    p.next();
    const QString first = p.identifier();
    // A colon after the first identifier means it was the name, and the class follows.
    if (p.isChar(':')) {
        p.next();
        r.name = first;
        r.className = p.identifier();
    } else {
        r.className = first;
    }
    if (p.isChar('[')) {
        p.next();
        if (p.tok() != Tok::Integer)
            p.error(QStringLiteral("Number expected"));
        r.flags |= FlagChildPos;
        r.childPosition = p.text().toInt();
        p.next();
        p.expectChar(']');
    }
    // Properties end at the first object keyword or "end"; from there only children or "end" may
    // follow.
    while (!p.isSymbol("end") && !p.isSymbol("object") && !p.isSymbol("inherited") && !p.isSymbol("inline")) {
        if (p.tok() == Tok::End)
            p.error(QStringLiteral("'END' expected"));
        Property prop;
        prop.name = p.identifier();
        p.expectChar('=');
        prop.value = parseValue(p, depth + 1);
        r.properties.push_back(std::move(prop));
    }
    while (!p.isSymbol("end")) {
        if (p.tok() == Tok::End)
            p.error(QStringLiteral("'END' expected"));
        r.children.push_back(parseObject(p, depth + 1));
    }
    // Consumes the "end" that closes this object.
    p.next();
    return r;
}

} // namespace

QString objectToText(const ObjectRecord& root)
{
    QString out;
    // The root object starts with no indentation.
    writeObject(out, root, QString());
    return out;
}

std::vector<ObjectRecord> textToObjects(const QString& text)
{
    Parser p(text);
    std::vector<ObjectRecord> objects;
    // Empty input (only whitespace) is an error rather than an empty result.
    if (p.tok() == Tok::End)
        p.error(QStringLiteral("'OBJECT' expected"));
    while (p.tok() != Tok::End)
        objects.push_back(parseObject(p, 0));
    return objects;
}

} // namespace zet::stream
