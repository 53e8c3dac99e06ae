/*
 * Groups the rows of the screen table that belong to one screen into pages keyed by tab name, with
 * tab names compared case-insensitively. A row filter selects the screen, and a guard removes that
 * filter on every exit path. Each page collects label/variable/group lines in row order.
 */
#include "zet/data/ScreenLayout.h"

#include <zet/db/Field.h>
#include <zet/db/Row.h>
#include <zet/db/Table.h>

namespace zet::data {

namespace {

// Removes the selection on every way out, also when a read throws.
class SelectionGuard {
public:
    explicit SelectionGuard(db::Table& table) : table_(table) {}
    ~SelectionGuard() { table_.removeFilter(); }
    SelectionGuard(const SelectionGuard&) = delete;
    SelectionGuard& operator=(const SelectionGuard&) = delete;

private:
    db::Table& table_;
};

} // namespace

bool SameTabName(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Linear search returning the index of the first page whose tab matches case-insensitively, or -1
// when none does.
int FindLayoutPage(const std::vector<LayoutPage>& pages, const QString& tab)
{
    for (std::size_t i = 0; i < pages.size(); ++i)
        if (SameTabName(pages[i].tab, tab))
            return int(i);
    return -1;
}

// Pages come out in the order their tab first appears. A page's group is taken from its first row.
// Rows with an empty label still create their page but add no line. For example, rows with tabs
// "A", "a", "B" give two pages: "A" (holding both rows) and "B".
std::vector<LayoutPage> ReadScreenLayout(db::Table& screenSystem, const QString& screen)
{
    std::vector<LayoutPage> pages;
    SelectionGuard guard(screenSystem);
    const QString screenField = QStringLiteral("Screen");
    screenSystem.applyFilter(
        [screen, screenField](const db::Row& row) { return row.asString(screenField) == screen; });
    // The field references are taken once after filtering; withRow makes each row current, so the
    // same fields yield that row's values.
    db::Field& tab = screenSystem.fieldByName(QStringLiteral("Tab"));
    db::Field& group = screenSystem.fieldByName(QStringLiteral("VarGroup"));
    db::Field& label = screenSystem.fieldByName(QStringLiteral("Label"));
    db::Field& variable = screenSystem.fieldByName(QStringLiteral("Variable"));
    const int count = screenSystem.recordCount();
    int last = -1; // consecutive rows mostly belong to the same page
    for (int i = 0; i < count; ++i) {
        screenSystem.withRow(i, [&] {
            const QString tabName = tab.asString();
            // `last` caches the page of the previous row; the full search runs only when the tab
            // changes.
            if (last < 0 || !SameTabName(pages[std::size_t(last)].tab, tabName))
                last = FindLayoutPage(pages, tabName);
            if (last < 0) {
                pages.push_back({tabName, group.asString(), {}});
                last = int(pages.size()) - 1;
            }
            const QString text = label.asString();
            if (!text.isEmpty())
                pages[std::size_t(last)].lines.push_back({text, variable.asString(), group.asString()});
        });
    }
    return pages;
}

} // namespace zet::data
