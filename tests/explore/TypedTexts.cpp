// Where a typed text lands: the cell or field the user saw it go into,
// known as the step types; on disk after the way out, the text is in that
// field of the row typed on, never in a field the dialog hides.

#include "Session.h"

#include "zet/db/Table.h"
#include "zet/dbcontrols/DataEdit.h"
#include "zet/dbcontrols/DataGrid.h"
#include "zet/dbcontrols/DataLink.h"
#include "zet/dbcontrols/GridModel.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cmath>

namespace zet::explore {

namespace {

template <class W> W* ancestorOrSelf(QWidget* w)
{
    for (; w; w = w->parentWidget())
        if (auto* hit = qobject_cast<W*>(w))
            return hit;
    return nullptr;
}

QStringList keyOf(const db::Table& table)
{
    if (table.state() == db::DataSetState::Insert || table.isEmpty())
        return {};
    return IdentityOf(table);
}

} // namespace

// A stored value holds the typed text: the same (as a number, where both
// are), or, for a text longer than the field, its start.
bool holds(const QString& stored, const QString& typed)
{
    bool storedNumber = false;
    bool typedNumber = false;
    const double s = stored.toDouble(&storedNumber);
    const double t = typed.trimmed().toDouble(&typedNumber);
    if (storedNumber && typedNumber)
        return std::abs(s - t) <= 1e-9 * std::max(1.0, std::abs(t));
    const QString st = stored.trimmed();
    const QString ty = typed.trimmed();
    if (st.compare(ty, Qt::CaseInsensitive) == 0)
        return true;
    return ty.size() > 20 && st.size() >= 10 && ty.startsWith(st, Qt::CaseInsensitive);
}

namespace {

// A text the dialog cannot have taken from anywhere but the typing.
bool distinctive(const QString& text)
{
    const QString t = text.trimmed();
    bool number = false;
    t.toDouble(&number);
    return t.size() >= 3 && !number;
}

} // namespace

std::optional<Typed> Session::typingTarget() const
{
    QWidget* focus = QApplication::focusWidget();
    if (auto* grid = ancestorOrSelf<dbcontrols::DataGrid>(focus); grid && grid->table()) {
        db::Table& table = *grid->table();
        Typed t;
        t.table = QFileInfo(table.tablePath()).fileName();
        const auto& columns = grid->gridModel()->columns();
        const auto fieldOf = [&](int column) {
            if (!columns.empty())
                return std::size_t(column) < columns.size() ? columns[std::size_t(column)].fieldName : QString();
            return column < table.fieldCount() ? table.field(column).fieldName() : QString();
        };
        const int column = grid->currentIndex().column();
        if (column >= 0 && !grid->isColumnHidden(column))
            t.field = fieldOf(column);
        if (t.field.isEmpty()) {
            // No cell shown as current: the text may start on any shown one.
            for (int c = 0; grid->model() && c < grid->model()->columnCount(); ++c)
                if (!grid->isColumnHidden(c))
                    t.visible << fieldOf(c);
        }
        // A look-up column stores into fields of its own choosing: a text
        // typed there is not followed.
        if (db::Field* f = t.field.isEmpty() ? nullptr : table.findField(t.field))
            t.lookup = f->isLookup();
        t.key = keyOf(table);
        return t;
    }
    if (auto* edit = ancestorOrSelf<dbcontrols::DataEdit>(focus); edit && edit->field()) {
        db::Table& table = edit->field()->dataSet();
        Typed t;
        t.table = QFileInfo(table.tablePath()).fileName();
        t.field = edit->dataField();
        t.lookup = edit->field()->isLookup();
        t.key = keyOf(table);
        return t;
    }
    return std::nullopt;
}

// The tables the dialog's controls show, by file: in insert state or not,
// and their row count.
std::map<QString, std::pair<bool, int>> Session::insertStates(QWidget* dialog) const
{
    std::map<QString, std::pair<bool, int>> out;
    const auto add = [&out](db::Table* table) {
        if (table && table->active() && !table->tablePath().isEmpty())
            out[QFileInfo(table->tablePath()).fileName()] = {table->state() == db::DataSetState::Insert,
                                                             table->recordCount()};
    };
    for (auto* grid : dialog->findChildren<dbcontrols::DataGrid*>())
        add(grid->table());
    for (auto* link : dialog->findChildren<dbcontrols::DataLink*>())
        add(link->table());
    return out;
}

// A grid never puts an editor on a column it hides.
void Session::afterTyping(QWidget* dialog)
{
    QWidget* focus = QApplication::focusWidget();
    auto* grid = ancestorOrSelf<dbcontrols::DataGrid>(focus);
    if (!grid || grid == focus || grid->window() != dialog)
        return;
    const int column = grid->currentIndex().column();
    if (column < 0 || grid->isColumnHidden(column))
        finding(QStringLiteral("editor-hidden"),
                QStringLiteral("\"%1\": the typed text went into an editor on %2")
                    .arg(dialog->windowTitle(),
                         column < 0 ? QStringLiteral("no column") : QStringLiteral("the hidden column %1").arg(column)));
}

std::vector<int> IdentityFields(const db::Table& table)
{
    std::vector<int> out;
    for (int i = 0; i < table.keyFieldCount(); ++i)
        out.push_back(i);
    for (int i = 0; out.empty() && i < table.fieldCount(); ++i)
        if (table.field(i).dataType() == paradox::FieldType::Alpha && !table.field(i).isLookup())
            out.push_back(i);
    return out;
}

QStringList IdentityOf(const db::Table& table)
{
    QStringList key;
    for (const int i : IdentityFields(table))
        key << table.field(i).asString();
    return key;
}

std::vector<StoredRow> ReadStored(const QString& path, int* keyFields, QStringList* keyNames, bool* keyed)
{
    std::vector<StoredRow> rows;
    db::Table reader;
    reader.setTableName(path);
    reader.open();
    if (keyed)
        *keyed = reader.keyFieldCount() > 0;
    const std::vector<int> identity = IdentityFields(reader);
    if (keyFields)
        *keyFields = int(identity.size());
    if (keyNames)
        for (const int i : identity)
            *keyNames << reader.field(i).fieldName();
    for (reader.first(); !reader.eof(); reader.next()) {
        StoredRow& row = rows.emplace_back();
        for (int i = 0; i < reader.fieldCount(); ++i) {
            const db::Field& f = reader.field(i);
            row.fields[f.fieldName()] = f.isNull() ? QVariant() : f.asVariant();
        }
        row.key = IdentityOf(reader);
    }
    return rows;
}

QString RecordText(const StoredRow& row)
{
    QStringList parts;
    for (const auto& [name, value] : row.fields)
        parts << name + QLatin1Char('=') + (value.isValid() ? value.toString() : QStringLiteral("<null>"));
    return parts.join(QLatin1Char('\t'));
}

void Session::checkTyped(const Opened& opened)
{
    // The texts followed, with every place each was typed into. A text
    // also typed where the explorer cannot tell the field, or given to an
    // input box, or found in the table before, is not followed.
    std::map<QString, std::map<QString, std::vector<const Typed*>>> byTable; // table -> text -> places
    std::set<QString> untraced;
    if (opened.pasted)
        return;
    for (const Typed& t : opened.typed) {
        if (!distinctive(t.text))
            continue;
        const QString text = t.text.trimmed().toLower();
        if (t.table.isEmpty() || t.lookup || answeredTexts_.count(text))
            untraced.insert(text);
        else
            byTable[t.table][text].push_back(&t);
    }
    const QDir dir(program_.layout.dataDir());
    for (const auto& [table, texts] : byTable) {
        std::vector<StoredRow> rows;
        try {
            rows = ReadStored(dir.filePath(table));
        } catch (const std::exception& e) {
            finding(QStringLiteral("unreadable"), QString::fromLocal8Bit(e.what()));
            continue;
        }
        const auto atOpen = opened.atOpen.find(table);
        for (const auto& [text, places] : texts) {
            bool before = untraced.count(text) > 0;
            if (atOpen != opened.atOpen.end())
                for (const Row& r : atOpen->second)
                    for (const QString& v : rowValues(r))
                        before = before || holds(v, text);
            if (before)
                continue;
            const Typed& first = *places.front();
            for (const StoredRow& row : rows) {
                for (const auto& [field, value] : row.fields) {
                    if (!holds(value.toString(), text))
                        continue;
                    bool inField = false; // typed into this field
                    for (const Typed* t : places)
                        inField = inField || t->field == field || (t->field.isEmpty() && t->visible.contains(field));
                    if (!inField) {
                        QStringList where;
                        for (const Typed* t : places)
                            where << (t->field.isEmpty() ? QStringLiteral("no shown cell (shown: %1)")
                                                               .arg(t->visible.join(QStringLiteral(", ")))
                                                         : QStringLiteral("field %1").arg(t->field));
                        where.removeDuplicates();
                        finding(QStringLiteral("typed-elsewhere"),
                                QStringLiteral("%1: \"%2\" typed into %3 (step %4) is stored in field %5 of row [%6]")
                                    .arg(table, first.text, where.join(QStringLiteral(", ")))
                                    .arg(first.step + 1)
                                    .arg(field, row.key.join(QStringLiteral(", "))));
                    }
                }
            }
        }
    }
}

} // namespace zet::explore
