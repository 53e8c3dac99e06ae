// The script notation (Explorer.h): steps as text and back, and the file
// of cases the tests replay.

#include "Session.h"

#include <QFile>
#include <QTextStream>

namespace zet::explore {

// Turns explorer steps into one line of text and back, and reads the file of cases the tests
// replay. quoted wraps a text in double quotes and escapes quotes and backslashes, and words
// splits a line at whitespace while keeping a quoted stretch as one word with its escapes removed,
// so each undoes the other. Step::parse cuts a line at its last bar outside quotes into an action
// and its answers. ReadCases collects those steps between a "case" line and "end", and FormatCase
// writes that same layout, so a printed case can be pasted into the file and replayed.
QString quoted(const QString& text)
{
    QString out = QStringLiteral("\"");
    for (const QChar c : text) {
        if (c == QLatin1Char('"') || c == QLatin1Char('\\'))
            out += QLatin1Char('\\');
        out += c;
    }
    return out + QLatin1Char('"');
}

// Example: the line open Mnu "A \"b\"" gives open, Mnu and A "b". An unclosed quote runs to the
// end of the line, and "" gives an empty word that is still kept.
QStringList words(const QString& line)
{
    QStringList out;
    qsizetype i = 0;
    while (i < line.size()) {
        while (i < line.size() && line.at(i).isSpace())
            ++i;
        if (i >= line.size())
            break;
        QString word;
        if (line.at(i) == QLatin1Char('"')) {
            ++i;
            while (i < line.size() && line.at(i) != QLatin1Char('"')) {
                // A backslash makes the next character literal; a backslash that ends the line is
                // kept as it is.
                if (line.at(i) == QLatin1Char('\\') && i + 1 < line.size())
                    ++i;
                word += line.at(i++);
            }
            // Steps over the closing quote, or past the end when there is none.
            ++i;
        } else {
            while (i < line.size() && !line.at(i).isSpace())
                word += line.at(i++);
        }
        out << word;
    }
    return out;
}


QString Step::toText() const
{
    QString out = action;
    if (!answers.isEmpty())
        out += QStringLiteral(" | ") + answers.join(QLatin1Char(' '));
    return out;
}

std::optional<Step> Step::parse(const QString& line)
{
    const QString trimmed = line.trimmed();
    // Blank lines and lines starting with # give no step.
    if (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char('#')))
        return std::nullopt;
    // The answers follow the last " | " outside quotes.
    qsizetype bar = -1;
    bool inQuote = false;
    for (qsizetype i = 0; i < trimmed.size(); ++i) {
        const QChar c = trimmed.at(i);
        // Inside quotes an escaped character is skipped, so \" neither ends the quote nor counts
        // as a bar.
        if (c == QLatin1Char('\\') && inQuote) {
            ++i;
            continue;
        }
        if (c == QLatin1Char('"'))
            inQuote = !inQuote;
        // Each later bar overwrites bar, so the last one outside quotes wins.
        if (!inQuote && c == QLatin1Char('|'))
            bar = i;
    }
    Step step;
    step.action = (bar < 0 ? trimmed : trimmed.left(bar)).trimmed();
    if (bar >= 0) {
        const QStringList parts = words(trimmed.mid(bar + 1));
        for (qsizetype i = 0; i < parts.size(); ++i) {
            // A "text" answer takes the next word with it and quotes it again, so text "Plot 9"
            // keeps its space when toText joins the answers with spaces.
            if (parts.at(i) == QStringLiteral("text") && i + 1 < parts.size()) {
                step.answers << QStringLiteral("text ") + quoted(parts.at(i + 1));
                ++i;
            } else {
                step.answers << parts.at(i);
            }
        }
    }
    return step;
}

// Only lines from "case <name> <flags...>" to "end" count, and lines outside a case are ignored. A
// file that cannot be opened gives no cases.
std::vector<Case> ReadCases(const QString& path)
{
    std::vector<Case> cases;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return cases;
    QTextStream in(&file);
    Case* open = nullptr;
    while (!in.atEnd()) {
        const QString line = in.readLine();
        const QString t = line.trimmed();
        if (!open) {
            if (t.startsWith(QStringLiteral("case "))) {
                QStringList w = t.mid(5).split(QLatin1Char(' '), Qt::SkipEmptyParts);
                Case c;
                c.name = w.takeFirst();
                c.flags = w;
                cases.push_back(c);
                // open points into cases and stays valid, because nothing more is pushed until
                // this case's "end".
                open = &cases.back();
            }
            continue;
        }
        if (t == QStringLiteral("end")) {
            open = nullptr;
            continue;
        }
        if (t.startsWith(QLatin1Char('#'))) {
            // Comment lines inside a case are joined into its note, each followed by a space.
            open->note += t.mid(1).trimmed() + QLatin1Char(' ');
            continue;
        }
        if (auto step = Step::parse(t))
            open->steps.push_back(*step);
    }
    return cases;
}

QString FormatFindings(const Outcome& outcome)
{
    QString out;
    for (const Finding& f : outcome.findings)
        out += QStringLiteral("  [%1] at step %2: %3\n").arg(f.kind).arg(f.step + 1).arg(f.detail);
    return out;
}

QString FormatCase(const QString& name, const Outcome& outcome, std::uint64_t seed)
{
    QString out = QStringLiteral("case %1\n# seed %2").arg(name).arg(seed);
    for (const Finding& f : outcome.findings)
        out += QStringLiteral("\n# %1 at step %2: %3").arg(f.kind).arg(f.step + 1).arg(f.detail.simplified());
    out += QLatin1Char('\n');
    for (const Step& s : outcome.steps)
        out += s.toText() + QLatin1Char('\n');
    return out + QStringLiteral("end\n");
}
} // namespace zet::explore
