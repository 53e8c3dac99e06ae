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
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTextStream>

#include <algorithm>

namespace zet::explore {

namespace {

QString keyText(const db::Table& t)
{
    return IdentityOf(t).join(QLatin1Char('\t'));
}

bool isIdentity(const db::Table& t, int field)
{
    const std::vector<int> identity = IdentityFields(t);
    return std::find(identity.begin(), identity.end(), field) != identity.end();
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
// row by its place in key order and checked by its key (tab separated; "*"
// takes the row there, whatever its key).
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
        if (IdentityFields(t).empty() || row < 0 || row >= t.recordCount()) {
            out << "skip" << Qt::endl;
            return 0;
        }
        t.setRecNo(row + 1);
        const QString actual = keyText(t);
        if (key != QStringLiteral("*") && actual != key) {
            out << "skip" << Qt::endl;
            return 0;
        }
        if (op == QStringLiteral("delete")) {
            t.deleteRecord();
        } else if (op == QStringLiteral("change")) {
            t.edit();
            bool changed = false;
            for (int i = 0; i < t.fieldCount() && !changed; ++i)
                if (!isIdentity(t, i) && isText(t.field(i))) {
                    t.field(i).setAsString(mark);
                    changed = true;
                }
            for (int i = 0; i < t.fieldCount() && !changed; ++i)
                if (!isIdentity(t, i) && isNumber(t.field(i))) {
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
            // A key of its own: the last text identity field, else the
            // last number one, takes the mark.
            const std::vector<int> identity = IdentityFields(t);
            bool keyed = false;
            for (auto i = identity.rbegin(); i != identity.rend() && !keyed; ++i)
                if (isText(t.field(*i))) {
                    t.field(*i).setAsString(mark);
                    keyed = true;
                }
            for (auto i = identity.rbegin(); i != identity.rend() && !keyed; ++i)
                if (isNumber(t.field(*i))) {
                    t.field(*i).setAsFloat(900 + mark.mid(2).toInt());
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
        out << "done " << actual << Qt::endl;
    } catch (const db::DbError& e) {
        // Busy or refused: the second user tries again another time.
        out << "skip " << e.what() << Qt::endl;
    }
    return 0;
}

// A change the second user makes now: a table a grid of the dialog shows,
// an operation, and a row by its place in key order (with its key, so that
// a replay finds the same row or skips the change).
std::optional<Step> Session::otherUserStep(QWidget* dialog)
{
    std::vector<dbcontrols::DataGrid*> grids;
    for (auto* grid : dialog->findChildren<dbcontrols::DataGrid*>())
        if (grid->isVisible() && grid->table() && grid->table()->active() && !grid->table()->tablePath().isEmpty())
            grids.push_back(grid);
    if (grids.empty())
        return std::nullopt;
    db::Table& table = *grids[std::size_t(pick(int(grids.size())))]->table();
    std::vector<StoredRow> rows;
    try {
        rows = ReadStored(table.tablePath());
    } catch (const std::exception&) {
        return std::nullopt;
    }
    if (rows.empty() || rows.front().key.isEmpty())
        return std::nullopt;
    // The row the explorer is on a third of the time, else any.
    int at = pick(int(rows.size()));
    if (table.state() != db::DataSetState::Insert && !table.isEmpty() && chance(0.33)) {
        const QStringList current = IdentityOf(table);
        for (std::size_t i = 0; i < rows.size(); ++i)
            if (rows[i].key == current)
                at = int(i);
    }
    static const char* ops[] = {"insert", "delete", "change"};
    return Step{QStringLiteral("other %1 %2 %3 %4")
                    .arg(quoted(QFileInfo(table.tablePath()).fileName()), QString::fromLatin1(ops[pick(3)]))
                    .arg(at)
                    .arg(quoted(rows[std::size_t(at)].key.join(QStringLiteral(" / ")))),
                {}};
}

bool Session::runOtherUser(const QStringList& w)
{
    const QString file = w.value(1);
    const QString op = w.value(2);
    const QString path = QDir(program_.layout.dataDir()).filePath(file);
    if (opened_ && !opened_->rowsAtFirstChange.count(file)) {
        try {
            const std::vector<StoredRow> rows = ReadStored(path);
            if (rows.empty() || rows.front().key.isEmpty())
                return false;
            auto& before = opened_->rowsAtFirstChange[file];
            auto& counts = opened_->keyCountsAtFirstChange[file];
            auto& records = opened_->recordCountsAtFirstChange[file];
            for (const StoredRow& r : rows) {
                before[r.key.join(QLatin1Char('\t'))] = r.fields;
                ++counts[r.key.join(QLatin1Char('\t'))];
                ++records[RecordText(r)];
            }
        } catch (const std::exception&) {
            return false;
        }
    }
    const QString mark = QStringLiteral("SU%1").arg(++otherMarks_);
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--second-user"), path, op, w.value(3),
                 w.value(4).split(QStringLiteral(" / ")).join(QLatin1Char('\t')), mark});
    // Events run meanwhile: what the program holds (a lock, a box) it may
    // need them to let go of; the other program waits for a lock at most
    // a few seconds at each of its steps.
    if (!test::waitUntil([&child] { return child.state() == QProcess::NotRunning; }, 120000)) {
        child.kill();
        child.waitForFinished();
        finding(QStringLiteral("second-user"), QStringLiteral("the second user's %1 on %2 did not end").arg(op, file));
        return true;
    }
    const QString answer = QString::fromUtf8(child.readAllStandardOutput()).trimmed();
    log(QStringLiteral("   second user: %1").arg(answer));
    if (answer.startsWith(QStringLiteral("done ")))
        otherChanges_.push_back({file, op, answer.mid(5).split(QLatin1Char('\t')), dialogsOpened_});
    return true;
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
        bool keyed = true;
        try {
            rows = ReadStored(dir.filePath(file), nullptr, &keyNames, &keyed);
        } catch (const std::exception& e) {
            finding(QStringLiteral("unreadable"), QString::fromLocal8Bit(e.what()));
            continue;
        }
        std::map<QString, const StoredRow*> now;
        if (keyed) {
            // A key stored on more rows than before.
            std::map<QString, int> counts;
            const auto& countsBefore = opened.keyCountsAtFirstChange.at(file);
            for (const StoredRow& r : rows) {
                const QString key = r.key.join(QLatin1Char('\t'));
                const auto was = countsBefore.find(key);
                if (++counts[key] == std::max(1, was == countsBefore.end() ? 0 : was->second) + 1)
                    finding(QStringLiteral("row-doubled"),
                            QStringLiteral("%1: the row [%2] is stored once more than before")
                                .arg(file, r.key.join(QStringLiteral(", "))));
            }
        } else {
            // Without a key, rows may share every name: a whole record
            // stored more often than before, beyond what the rows the
            // explorer inserted can explain (the second user's rows carry
            // marks of their own and copy nothing whole). A record that
            // holds a text the explorer typed is stored once for each
            // time the text was typed, at most.
            std::map<QString, std::pair<int, const StoredRow*>> counts;
            for (const StoredRow& r : rows) {
                auto& c = counts[RecordText(r)];
                ++c.first;
                c.second = &r;
            }
            const auto& countsBefore = opened.recordCountsAtFirstChange.at(file);
            const auto own = opened.ownInserts.find(file);
            int explained = own == opened.ownInserts.end() ? 0 : own->second;
            for (const auto& [record, c] : counts) {
                const auto was = countsBefore.find(record);
                int extra = c.first - std::max(1, was == countsBefore.end() ? 0 : was->second);
                std::map<QString, int> typedHere; // a typed text the record holds -> times typed
                for (const Typed& t : opened.typed) {
                    const QString text = t.text.trimmed();
                    bool number = false;
                    text.toDouble(&number);
                    if (t.table != file || text.size() < 3 || number)
                        continue;
                    for (const auto& [field, value] : c.second->fields)
                        if (holds(value.toString(), text)) {
                            ++typedHere[text.toLower()];
                            break;
                        }
                }
                int typings = 0;
                for (const auto& [text, n] : typedHere)
                    typings = std::max(typings, n);
                if (typings > 0) {
                    extra -= typings - 1;
                } else {
                    const int taken = std::clamp(extra, 0, explained);
                    explained -= taken;
                    extra -= taken;
                }
                if (extra > 0)
                    finding(QStringLiteral("row-doubled"),
                            QStringLiteral("%1: the record [%2] is stored %3 times, before %4; the explorer "
                                           "inserted %5 rows")
                                .arg(file, QString(record).replace(QLatin1Char('\t'), QStringLiteral(", ")))
                                .arg(c.first)
                                .arg(was == countsBefore.end() ? 0 : was->second)
                                .arg(own == opened.ownInserts.end() ? 0 : own->second));
            }
        }
        for (const StoredRow& r : rows)
            now[r.key.join(QLatin1Char('\t'))] = &r;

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
