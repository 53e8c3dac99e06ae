// What no dialog may ever do, checked from disk: after each answered
// question, after each way out of a dialog, and on the rows stored.

#include "Session.h"

#include "TableRows.h"

#include "zet/data/TDM_System.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QScopeGuard>

namespace zet::explore {

using Row = QString; // a row's fields as one text, for comparing rows
using Rows = std::map<QString, std::multiset<Row>>; // by table file

// Field=value pairs are joined in the map's key order, each closed by the 0x1f separator. Rows
// with equal fields thus give equal texts that a multiset can count: {A: 1, B: x} becomes A=1,
// 0x1f, B=x, 0x1f.
QString rowText(const std::map<QString, QVariant>& row)
{
    QString out;
    for (const auto& [field, value] : row)
        out += field + QLatin1Char('=') + value.toString() + QLatin1Char('\x1f');
    return out;
}

// Keeps what follows the first '=' of each part, so a value that itself holds '=' stays whole. A
// part with no '=' is kept whole, because indexOf's -1 plus one is 0.
QStringList rowValues(const Row& row)
{
    QStringList out;
    for (const QString& part : row.split(QLatin1Char('\x1f'), Qt::SkipEmptyParts))
        out << part.mid(part.indexOf(QLatin1Char('=')) + 1);
    return out;
}

// Matching "field=" rather than the bare name keeps "Tab" from matching a "TabName=" part. A field
// the row lacks gives an empty string, the same result as an empty value.
QString rowField(const Row& row, const QString& field)
{
    for (const QString& part : row.split(QLatin1Char('\x1f'), Qt::SkipEmptyParts))
        if (part.startsWith(field + QLatin1Char('=')))
            return part.mid(field.size() + 1);
    return {};
}

// Takes a snapshot of each listed table's file on disk, keyed by file name, with each row as its
// rowText; equal rows are kept as often as they are stored. A table with no path or no file is
// left out. A read that throws keeps whatever rows were read before it.
Rows Session::configRows() const
{
    Rows rows;
    if (!data::DM_System)
        return rows;
    data::TDM_System& dm = *data::DM_System;
    for (db::Table* t : {&dm.Tab_Units, &dm.Tab_VarConfig, &dm.Tab_VarGroup, &dm.Tab_ScreenSystem, &dm.Tab_PlantOp,
                         &dm.Tab_SystemConst, &dm.Tab_Options, &dm.Tab_Calibration, &dm.Tab_XYPlotConfig,
                         &dm.Tab_HBKeyValues, &dm.Tab_HBUnits, &dm.Tab_TrendConfig, &dm.Tab_TrendPlotConfig}) {
        const QString path = t->tablePath();
        if (path.isEmpty() || !QFile::exists(path))
            continue;
        try {
            auto& set = rows[QFileInfo(path).fileName()];
            for (const auto& row : test::AllRows(path))
                set.insert(rowText(row));
        } catch (const std::exception&) {
        }
    }
    return rows;
}

// Only tables that are open and in Edit state contribute: their current field values, keyed by
// file name, with a null field as an empty string. A row being inserted is not included.
std::map<QString, std::map<QString, QString>> Session::editedRows() const
{
    std::map<QString, std::map<QString, QString>> out;
    if (!data::DM_System)
        return out;
    data::TDM_System& dm = *data::DM_System;
    for (db::Table* t : {&dm.Tab_Units, &dm.Tab_VarConfig, &dm.Tab_VarGroup, &dm.Tab_ScreenSystem, &dm.Tab_PlantOp,
                         &dm.Tab_SystemConst, &dm.Tab_Options, &dm.Tab_Calibration, &dm.Tab_XYPlotConfig,
                         &dm.Tab_HBKeyValues, &dm.Tab_HBUnits, &dm.Tab_TrendConfig, &dm.Tab_TrendPlotConfig}) {
        if (!t->active() || t->state() != db::DataSetState::Edit)
            continue;
        auto& fields = out[QFileInfo(t->tablePath()).fileName()];
        for (int i = 0; i < t->fieldCount(); ++i)
            fields[t->field(i).fieldName()] = t->field(i).isNull() ? QString() : t->field(i).asVariant().toString();
    }
    return out;
}

// Reads the raw bytes of each file in the data directory, keyed by its name as stored. .lck and
// .net files are skipped whatever their case, and a file that cannot be opened is left out.
std::map<QString, QByteArray> Session::files() const
{
    std::map<QString, QByteArray> out;
    const QDir dir(program_.layout.dataDir());
    for (const QFileInfo& info : dir.entryInfoList(QDir::Files)) {
        const QString name = info.fileName().toLower();
        if (name.endsWith(QStringLiteral(".lck")) || name.endsWith(QStringLiteral(".net")))
            continue;
        QFile f(info.filePath());
        if (f.open(QIODevice::ReadOnly))
            out[info.fileName()] = f.readAll();
    }
    return out;
}

// Every stored row passes what the dialogs check anywhere: the groups of an
// XY plot have as many columns each, group names are unique ignoring case
// and trailing blanks, a layout line is on a page that exists, and names a
// row needs are not empty. Each fault is reported once, and not at all when
// the installation came with it.
void Session::checkStoredRows()
{
    if (!data::DM_System)
        return;
    data::TDM_System& dm = *data::DM_System;
    // The key is inserted even while baseline_ is set. A fault the installation came with is
    // therefore remembered then and stays silent later, and no key is reported twice.
    const auto report = [this](const QString& kind, const QString& detail) {
        if (!reported_.insert(kind + QLatin1Char(' ') + detail).second || baseline_)
            return;
        finding(kind, detail);
    };
    // The group loop fills this before the plot loop reads it, so the two loops must stay in this
    // order.
    std::map<QString, int> columns;
    try {
        std::map<QString, QString> groupNames; // folded -> as stored
        for (const auto& g : test::AllRows(dm.Tab_VarGroup.tablePath())) {
            const QString name = g.at(QStringLiteral("VarGroup")).toString();
            columns[name] = g.at(QStringLiteral("NumColumns")).toInt();
            // Names are trimmed at both ends and lower-cased, so "Pump " and " pump" fold
            // together; the message names the spelling stored first.
            const QString folded = name.trimmed().toLower();
            if (folded.isEmpty())
                report(QStringLiteral("required-name"), QStringLiteral("a variable group is stored without a name"));
            else if (auto [at, fresh] = groupNames.emplace(folded, name); !fresh)
                report(QStringLiteral("group-names"),
                       QStringLiteral("variable groups \"%1\" and \"%2\" differ only by case or blanks").arg(at->second, name));
        }
        for (const auto& plot : test::AllRows(dm.Tab_XYPlotConfig.tablePath())) {
            const QString id = plot.at(QStringLiteral("PlotID")).toString();
            const QString x = plot.at(QStringLiteral("XVarGroup")).toString();
            const QString y = plot.at(QStringLiteral("YVarGroup")).toString();
            if (id.trimmed().isEmpty())
                report(QStringLiteral("required-name"), QStringLiteral("an XY plot is stored without a name"));
            // This is judged only when both groups are named and both are stored; a plot naming a
            // missing group raises nothing here.
            if (!x.isEmpty() && !y.isEmpty() && columns.count(x) && columns.count(y) && columns[x] != columns[y])
                report(QStringLiteral("xy-columns"),
                       QStringLiteral("plot \"%1\" stored with X group \"%2\" (%3 columns) and Y group \"%4\" (%5 columns)")
                           .arg(id, x)
                           .arg(columns[x])
                           .arg(y)
                           .arg(columns[y]));
            for (const auto& [field, value] : plot) {
                // Texts the installation came with are not the dialog's doing.
                if (field.endsWith(QStringLiteral("LegendText")) && value.toString().size() > 10 &&
                    !shippedLegends_.count(value.toString()))
                    report(QStringLiteral("legend-length"),
                           QStringLiteral("plot \"%1\" %2 holds %3 characters (\"%4\")")
                               .arg(id, field)
                               .arg(value.toString().size())
                               .arg(value.toString()));
            }
        }
        // The second user marks the rows it adds or changes "SU<n>".
        static const QRegularExpression secondUsers(QStringLiteral("^SU\\d+$"));
        for (const auto& line : test::AllRows(dm.Tab_ScreenSystem.tablePath())) {
            const QString screen = line.at(QStringLiteral("Screen")).toString();
            const QString tab = line.at(QStringLiteral("Tab")).toString();
            // A line counts as the second user's when any field is exactly SU followed by digits:
            // "SU12" matches, while "SU12a" and "xSU1" do not. An unmarked line is reported when
            // its screen was not shipped or its tab is blank.
            bool marked = false;
            for (const auto& [field, value] : line)
                marked = marked || secondUsers.match(value.toString()).hasMatch();
            if (!marked && (!shippedScreens_.count(screen) || tab.trimmed().isEmpty()))
                report(QStringLiteral("layout-page"),
                       QStringLiteral("a layout line is stored on no page: Screen \"%1\", Tab \"%2\", Label \"%3\"")
                           .arg(screen, tab, line.at(QStringLiteral("Label")).toString()));
        }
    } catch (const std::exception& e) {
        // A read failure bypasses report, so it is raised on every check, even during the
        // baseline.
        finding(QStringLiteral("unreadable"), QString::fromLocal8Bit(e.what()));
    }
}

// The rows a confirmed deletion may take: those the question names.
void Session::checkQuestions(const Frame& frame)
{
    // Compares the rows from before the frame's first question with those on disk now. Rows that
    // exist only now are ignored, since only losses are judged.
    const Rows after = configRows();
    std::vector<std::pair<QString, Row>> gone;
    for (const auto& [table, rows] : frame.questions.front().before) {
        // Multiset removal counts duplicates: two equal rows before and one now leaves one gone. A
        // table absent now loses all its rows.
        std::multiset<Row> left = after.count(table) ? after.at(table) : std::multiset<Row>{};
        for (const Row& r : rows) {
            auto it = left.find(r);
            if (it != left.end())
                left.erase(it);
            else
                gone.emplace_back(table, r);
        }
    }
    if (gone.empty())
        return;
    // Both patterns capture the name the question shows, from whichever alternative matched.
    // DotMatchesEverything lets a name that runs over a line break still match.
    static const QRegularExpression oneRow(
        QStringLiteral("^(?:Are you sure you want to delete the (?:line|unit|variable) : (.*)|"
                       "Are you sure you want to delete the setup for plot (.*) \\?)$"),
        QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression manyRows(
        QStringLiteral("^(?:Are you sure you want to delete the tab (.*) and all its lines\\?|"
                       "Do you also want to delete all variables attached to the group: (.*)\\?)$"),
        QRegularExpression::DotMatchesEverythingOption);
    // There is one allowance per answered question: a name or any row, a budget of rows, and the
    // field or edited row that helps recognise them.
    struct Allowance {
        QString name;
        bool anyName = false; // any one row
        int rows = 0;         // how many rows it may take
        QString field;        // the field that holds the name, when known
        // The row being edited that the name names (by what was typed into
        // it): its table and fields.
        QString editedTable;
        std::map<QString, QString> edited;
    };
    // A stored row is the edited one when it differs from it in no more
    // fields than a user types into before asking.
    const auto isEdited = [](const Row& row, const std::map<QString, QString>& edited) {
        int differ = 0;
        for (const auto& [field, value] : edited)
            differ += rowField(row, field) != value ? 1 : 0;
        return differ <= 2;
    };
    std::vector<Allowance> allowed;
    for (const Question& q : frame.questions) {
        // Yes is what allows a deletion, except for the group question, where No still detaches
        // variables and so changes stored rows too.
        const bool group = q.text.startsWith(QStringLiteral("Do you also"));
        if (q.answer != QStringLiteral("Yes") && !(group && q.answer == QStringLiteral("No")))
            continue;
        // When preInsert is set, the grid stood on a new row, so this answer allows no stored row
        // to go.
        if (q.text == QStringLiteral("Delete record?")) {
            // The row the grid stood on; none when it stood on a new row.
            if (!frame.preInsert)
                allowed.push_back({{}, true, 1, {}, {}, {}});
            continue;
        }
        if (const auto m = oneRow.match(q.text); m.hasMatch()) {
            const QString name = (m.capturedStart(1) >= 0 ? m.captured(1) : m.captured(2)).trimmed();
            // A row being edited is named by what was typed into it.
            QString editedTable;
            std::map<QString, QString> edited;
            // Among the fields being edited when the question came, the last one whose trimmed
            // value equals the name, ignoring case, decides the edited row.
            for (const auto& [table, fields] : q.editing)
                for (const auto& [field, value] : fields)
                    if (!name.isEmpty() && value.trimmed().compare(name, Qt::CaseInsensitive) == 0) {
                        editedTable = table;
                        edited = fields;
                    }
            // A question that names nothing falls back to any one row, but not when the grid stood
            // on a new row.
            if (!name.isEmpty())
                allowed.push_back({name, false, 1, {}, editedTable, edited});
            else if (!frame.preInsert)
                allowed.push_back({{}, true, 1, {}, {}, {}});
            continue;
        }
        if (const auto m = manyRows.match(q.text); m.hasMatch()) {
            // A page: its rows; a group: its row and its variables (deleted,
            // or on No detached).
            allowed.push_back({(m.capturedStart(1) >= 0 ? m.captured(1) : m.captured(2)).trimmed(), false, 1 << 20,
                               m.capturedStart(1) >= 0 ? QStringLiteral("Tab") : QStringLiteral("VarGroup"), {}, {}});
            continue;
        }
        allowed.push_back({{}, true, 1 << 20, {}, {}, {}}); // a question the explorer does not know: no judgement
    }
    // Each gone row uses up one unit of the first matching allowance, in question order. A row
    // that no allowance covers becomes a lost-row finding.
    for (const auto& [table, row] : gone) {
        bool ok = false;
        for (Allowance& a : allowed) {
            // A one-row allowance is spent after one match, so a question naming "Pump A" covers
            // only one row holding that name.
            if (a.rows <= 0)
                continue;
            bool matches = a.anyName || (a.editedTable == table && isEdited(row, a.edited));
            // A known field replaces the earlier match. Any field equal to the name, ignoring case
            // and outer blanks, then accepts the row anyway.
            if (!a.field.isEmpty())
                matches = rowField(row, a.field).trimmed().compare(a.name, Qt::CaseInsensitive) == 0;
            for (const QString& value : rowValues(row))
                if (!a.name.isEmpty() && value.trimmed().compare(a.name, Qt::CaseInsensitive) == 0)
                    matches = true;
            if (matches) {
                --a.rows;
                ok = true;
                break;
            }
        }
        if (ok)
            continue;
        // The finding lists every question with its answer and shows the row with its separators
        // turned into "; ", cut to 300 characters.
        QStringList asked;
        for (const Question& q : frame.questions)
            asked << QStringLiteral("\"%1\" %2").arg(q.text.simplified(), q.answer);
        QString shown = row;
        shown.replace(QLatin1Char('\x1f'), QStringLiteral("; "));
        finding(QStringLiteral("lost-row"),
                QStringLiteral("%1: a stored row is gone that no answered question named (%2%3): %4")
                    .arg(table, asked.join(QStringLiteral(", ")),
                         frame.preInsert ? QStringLiteral("; the grid stood on a new row") : QString(),
                         shown.left(300)));
    }
}

void Session::checkExit(const Opened& opened)
{
    // Findings raised during these checks go to the step that closed the dialog. The scope guard
    // resets reportAt_ to -1 on every way out.
    reportAt_ = opened.closingStep;
    const auto reset = qScopeGuard([this] { reportAt_ = -1; });
    // After a cancel, the data files must be byte-identical to what they were before the closing
    // step. New, changed and removed files all go into one finding.
    if (opened.closedByCancel) {
        const auto now = files();
        QStringList changed;
        for (const auto& [name, bytes] : now) {
            auto it = opened.beforeExit.find(name);
            if (it == opened.beforeExit.end() || it->second != bytes)
                changed << name;
        }
        for (const auto& [name, bytes] : opened.beforeExit)
            if (!now.count(name))
                changed << name + QStringLiteral(" (removed)");
        if (!changed.isEmpty())
            finding(QStringLiteral("cancel-changed"),
                    QStringLiteral("%1 left by %2 changed %3")
                        .arg(plainCaption(opened.caption), outcome_.steps[std::size_t(opened.closingStep)].action,
                             changed.join(QStringLiteral(", "))));
    }
    // Whichever way the dialog closed, each listed table still in Edit or Insert state gives its
    // own pending-edit finding.
    if (data::DM_System) {
        data::TDM_System& dm = *data::DM_System;
        for (db::Table* t : {&dm.Tab_Units, &dm.Tab_VarConfig, &dm.Tab_VarGroup, &dm.Tab_ScreenSystem,
                             &dm.Tab_PlantOp, &dm.Tab_SystemConst, &dm.Tab_Options, &dm.Tab_XYPlotConfig,
                             &dm.Tab_HBKeyValues, &dm.Tab_HBUnits, &dm.Tab_TrendConfig, &dm.Tab_TrendPlotConfig}) {
            if (t->state() == db::DataSetState::Edit || t->state() == db::DataSetState::Insert)
                finding(QStringLiteral("pending-edit"),
                        QStringLiteral("%1 closed with %2 still in %3 state")
                            .arg(plainCaption(opened.caption), t->name(),
                                 t->state() == db::DataSetState::Edit ? QStringLiteral("edit")
                                                                       : QStringLiteral("insert")));
        }
    }
    // A comma decimal refused by a field is not on disk as the number it
    // reads as in either convention.
    if (!opened.refused.isEmpty()) {
        const Rows now = configRows();
        for (const QString& refused : opened.refused) {
            if (!refused.contains(QLatin1Char(',')))
                continue;
            // A comma text has two readings: "1,5" becomes "1.5" and "15". A table is reported
            // when more of its values equal either reading now than at open, so a value already
            // present raises nothing.
            const QStringList readings{QString(refused).replace(QLatin1Char(','), QLatin1Char('.')),
                                       QString(refused).remove(QLatin1Char(','))};
            for (const auto& [table, rows] : now) {
                const auto count = [&readings](const std::multiset<Row>& set) {
                    int n = 0;
                    for (const Row& r : set)
                        for (const QString& v : rowValues(r))
                            n += readings.contains(v) ? 1 : 0;
                    return n;
                };
                // A table missing from the snapshot taken at open counts as having held no such
                // value.
                const int before = opened.atOpen.count(table) ? count(opened.atOpen.at(table)) : 0;
                if (count(rows) > before)
                    finding(QStringLiteral("refused-stored"),
                            QStringLiteral("%1 holds %2 after the field refused \"%3\"")
                                .arg(table, readings.join(QStringLiteral(" or ")), refused));
            }
        }
    }
    // Typed values and the second user's changes are checked only when the dialog was not
    // cancelled. The latter is checked only when rowsAtFirstChange holds a snapshot.
    if (!opened.closedByCancel) {
        checkTyped(opened);
        if (!opened.rowsAtFirstChange.empty())
            checkOtherUser(opened);
    }
    // Stored rows are checked last, whichever way the dialog was left.
    checkStoredRows();
}

// -- driving
} // namespace zet::explore
