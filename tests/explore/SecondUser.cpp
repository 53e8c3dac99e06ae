// The second user: between steps another program inserts, deletes or
// changes rows of a table the dialog shows (now and then the row the
// explorer is on), as a second engineer on the same data folder does. The
// checks then allow for exactly these changes: nothing typed lands on
// another row, no row is lost or doubled.

#include "Session.h"

#include "zet/db/DbError.h"
#include "zet/db/Table.h"
#include "zet/dbcontrols/DataGrid.h"

#include "UserInput.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QTextStream>

namespace zet::explore {

namespace {

QString keyText(const db::Table& t)
{
    QStringList key;
    for (int i = 0; i < t.keyFieldCount(); ++i)
        key << t.field(i).asString();
    return key.join(QLatin1Char('\t'));
}

bool isText(const db::Field& f)
{
    return f.dataType() == paradox::FieldType::Alpha && f.size() >= 4;
}

bool isNumber(const db::Field& f)
{
    return f.dataType() == paradox::FieldType::Number || f.dataType() == paradox::FieldType::Short ||
           f.dataType() == paradox::FieldType::Long;
}

} // namespace

// The child: "<table file> <insert|delete|change> <row> <key> <mark>", the
// row by its place in key order and checked by its key (tab separated).
// Prints "done <key of the row inserted, deleted or changed>", or "skip".
int SecondUserMain(const QStringList& arguments)
{
    QTextStream out(stdout);
    if (arguments.size() < 5)
        return 2;
    const QString op = arguments.at(1);
    const int row = arguments.at(2).toInt();
    const QString key = arguments.at(3);
    const QString mark = arguments.at(4);
    try {
        db::Table t;
        t.setTableName(arguments.at(0));
        t.open();
        if (t.keyFieldCount() == 0 || row < 0 || row >= t.recordCount()) {
            out << "skip" << Qt::endl;
            return 0;
        }
        t.setRecNo(row + 1);
        if (keyText(t) != key) {
            out << "skip" << Qt::endl;
            return 0;
        }
        if (op == QStringLiteral("delete")) {
            t.deleteRecord();
        } else if (op == QStringLiteral("change")) {
            t.edit();
            bool changed = false;
            for (int i = t.keyFieldCount(); i < t.fieldCount() && !changed; ++i)
                if (isText(t.field(i))) {
                    t.field(i).setAsString(mark);
                    changed = true;
                }
            for (int i = t.keyFieldCount(); i < t.fieldCount() && !changed; ++i)
                if (isNumber(t.field(i))) {
                    t.field(i).setAsFloat(t.field(i).asFloat() + 1);
                    changed = true;
                }
            if (!changed) {
                t.cancel();
                out << "skip" << Qt::endl;
                return 0;
            }
            t.post();
        } else if (op == QStringLiteral("insert")) {
            std::vector<QVariant> values;
            for (int i = 0; i < t.fieldCount(); ++i)
                values.push_back(t.field(i).isNull() ? QVariant() : t.field(i).asVariant());
            t.append();
            for (int i = 0; i < t.fieldCount(); ++i)
                if (values[std::size_t(i)].isValid())
                    t.field(i).setAsVariant(values[std::size_t(i)]);
            // A key of its own: the last text key field, else the last
            // number key field, takes the mark.
            bool keyed = false;
            for (int i = t.keyFieldCount() - 1; i >= 0 && !keyed; --i)
                if (isText(t.field(i))) {
                    t.field(i).setAsString(mark);
                    keyed = true;
                }
            for (int i = t.keyFieldCount() - 1; i >= 0 && !keyed; --i)
                if (isNumber(t.field(i))) {
                    t.field(i).setAsFloat(900 + mark.mid(2).toInt());
                    keyed = true;
                }
            if (!keyed) {
                t.cancel();
                out << "skip" << Qt::endl;
                return 0;
            }
            t.post();
            out << "done " << keyText(t) << Qt::endl;
            return 0;
        } else {
            return 2;
        }
        out << "done " << key << Qt::endl;
    } catch (const db::DbError& e) {
        // Busy or refused: the second user tries again another time.
        out << "skip " << e.what() << Qt::endl;
    }
    return 0;
}

void Session::secondUserStep(QWidget* dialog)
{
    std::vector<dbcontrols::DataGrid*> grids;
    for (auto* grid : dialog->findChildren<dbcontrols::DataGrid*>())
        if (grid->isVisible() && grid->table() && grid->table()->active() && !grid->table()->tablePath().isEmpty())
            grids.push_back(grid);
    if (grids.empty() || !opened_)
        return;
    db::Table& table = *grids[std::size_t(pick(int(grids.size())))]->table();
    const QString path = table.tablePath();
    const QString file = QFileInfo(path).fileName();
    std::vector<StoredRow> rows;
    try {
        rows = ReadStored(path);
    } catch (const std::exception&) {
        return;
    }
    if (rows.empty() || rows.front().key.isEmpty())
        return;
    if (!opened_->rowsAtFirstChange.count(file)) {
        auto& before = opened_->rowsAtFirstChange[file];
        for (const StoredRow& r : rows)
            before[r.key.join(QLatin1Char('\t'))] = r.fields;
    }
    // The row the explorer is on a third of the time, else any other.
    int at = pick(int(rows.size()));
    if (table.state() != db::DataSetState::Insert && !table.isEmpty() && chance(0.33)) {
        QStringList current;
        for (int i = 0; i < table.keyFieldCount(); ++i)
            current << table.field(i).asString();
        for (std::size_t i = 0; i < rows.size(); ++i)
            if (rows[i].key == current)
                at = int(i);
    }
    static const char* ops[] = {"insert", "delete", "change"};
    const QString op = QString::fromLatin1(ops[pick(3)]);
    const QString mark = QStringLiteral("SU%1").arg(++otherMarks_);
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--second-user"), path, op, QString::number(at),
                 rows[std::size_t(at)].key.join(QLatin1Char('\t')), mark});
    // Events run meanwhile: what the program holds (a lock, a box) it may
    // need them to let go of; the other program waits for a lock at most
    // a few seconds at each of its steps.
    if (!test::waitUntil([&child] { return child.state() == QProcess::NotRunning; }, 120000)) {
        child.kill();
        child.waitForFinished();
        finding(QStringLiteral("second-user"), QStringLiteral("the second user's %1 on %2 did not end").arg(op, file));
        return;
    }
    const QString answer = QString::fromUtf8(child.readAllStandardOutput()).trimmed();
    log(QStringLiteral("   second user: %1 row %2 of %3 -> %4").arg(op).arg(at).arg(file, answer));
    if (!answer.startsWith(QStringLiteral("done ")))
        return;
    otherChanges_.push_back({file, op, answer.mid(5).split(QLatin1Char('\t')), dialogsOpened_});
}

// No value typed is stored in a row other than the one it was typed on (by
// key), and no row is lost or doubled beyond the second user's own changes
// and the deletions the explorer confirmed.
void Session::checkOtherUser(const Opened& opened)
{
    const QDir dir(program_.layout.dataDir());
    for (const auto& [file, before] : opened.rowsAtFirstChange) {
        std::vector<StoredRow> rows;
        QStringList keyNames;
        try {
            rows = ReadStored(dir.filePath(file), nullptr, &keyNames);
        } catch (const std::exception& e) {
            finding(QStringLiteral("unreadable"), QString::fromLocal8Bit(e.what()));
            continue;
        }
        std::map<QString, const StoredRow*> now;
        for (const StoredRow& r : rows) {
            const QString key = r.key.join(QLatin1Char('\t'));
            if (now.count(key))
                finding(QStringLiteral("row-doubled"),
                        QStringLiteral("%1: the row [%2] is stored twice").arg(file, r.key.join(QStringLiteral(", "))));
            now[key] = &r;
        }

        // A typed value that turned up in a field of another row, which
        // held something else before the second user's first change.
        for (const Typed& t : opened.typed) {
            if (t.table != file || t.field.isEmpty() || t.key.isEmpty() || t.lookup)
                continue;
            const QString typedOn = t.key.join(QLatin1Char('\t'));
            for (const auto& [key, row] : now) {
                if (key == typedOn || !before.count(key) || !row->fields.count(t.field))
                    continue;
                const QVariant was = before.at(key).count(t.field) ? before.at(key).at(t.field) : QVariant();
                if (holds(was.toString(), t.text) || !holds(row->fields.at(t.field).toString(), t.text))
                    continue;
                bool explained = false;
                for (const OtherChange& c : otherChanges_)
                    explained = explained || (c.table == file && c.key.join(QLatin1Char('\t')) == key);
                for (const Typed& other : opened.typed)
                    explained = explained || (other.table == file && other.field == t.field &&
                                                other.key.join(QLatin1Char('\t')) == key && holds(other.text, t.text));
                if (!explained)
                    finding(QStringLiteral("typed-other-row"),
                            QStringLiteral("%1: \"%2\" typed into field %3 of row [%4] (step %5) is stored in row [%6]")
                                .arg(file, t.text, t.field, t.key.join(QStringLiteral(", ")))
                                .arg(t.step + 1)
                                .arg(row->key.join(QStringLiteral(", "))));
            }
        }

        // A key typed over, or a confirmed deletion, takes rows for a
        // reason of the explorer's own.
        bool ownReason = opened.deletionConfirmed;
        for (const Typed& t : opened.typed)
            ownReason = ownReason || (t.table == file && (keyNames.contains(t.field) || t.field.isEmpty()));
        if (ownReason)
            continue;
        std::set<QString> deleted;
        for (const OtherChange& c : otherChanges_)
            if (c.table == file && c.op == QStringLiteral("delete"))
                deleted.insert(c.key.join(QLatin1Char('\t')));
        for (const auto& [key, row] : before)
            if (!now.count(key) && !deleted.count(key))
                finding(QStringLiteral("row-lost"),
                        QStringLiteral("%1: the row [%2] is gone; neither the second user nor an answered question "
                                       "deleted it")
                            .arg(file, QString(key).replace(QLatin1Char('\t'), QStringLiteral(", "))));
    }
}

} // namespace zet::explore
