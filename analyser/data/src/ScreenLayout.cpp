#include "zet/data/ScreenLayout.h"

#include "zet/db/Table.h"

namespace zet::data {

namespace {

struct UnfilterOnExit {
    explicit UnfilterOnExit(db::Table& t) : table(t) {}
    UnfilterOnExit(const UnfilterOnExit&) = delete;
    UnfilterOnExit& operator=(const UnfilterOnExit&) = delete;
    ~UnfilterOnExit() { table.removeFilter(); }
    db::Table& table;
};

} // namespace

bool SameTabName(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

std::vector<LayoutPage> ReadScreenLayout(db::Table& screenSystem, const QString& screen)
{
    std::vector<LayoutPage> pages;
    const UnfilterOnExit unfilter(screenSystem);
    screenSystem.applyFilter(
        [screen](const db::Row& row) { return row.asString(QStringLiteral("Screen")) == screen; });
    db::Field& tab = screenSystem.fieldByName(QStringLiteral("Tab"));
    db::Field& group = screenSystem.fieldByName(QStringLiteral("VarGroup"));
    db::Field& label = screenSystem.fieldByName(QStringLiteral("Label"));
    db::Field& variable = screenSystem.fieldByName(QStringLiteral("Variable"));
    for (screenSystem.first(); !screenSystem.eof(); screenSystem.next()) {
        const QString name = tab.asString();
        LayoutPage* page = nullptr;
        for (LayoutPage& p : pages)
            if (SameTabName(p.tab, name)) {
                page = &p;
                break;
            }
        if (!page) {
            pages.push_back({name, group.asString(), {}});
            page = &pages.back();
        }
        if (const QString text = label.asString(); !text.isEmpty())
            page->lines.push_back({text, variable.asString()});
    }
    return pages;
}

} // namespace zet::data
