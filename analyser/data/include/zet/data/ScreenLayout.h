#pragma once

#include <QString>

#include <vector>

namespace zet::db {
class Table;
}

// The screen layout table seen as pages: what the input and result pages,
// the input check and the numeric report walk.
namespace zet::data {

struct LayoutLine {
    QString label;
    QString variable;
    QString varGroup; // the row's own group
};

struct LayoutPage {
    QString tab;      // the first spelling met
    QString varGroup; // the VarGroup of the page's first row
    std::vector<LayoutLine> lines;
};

// The pages of one screen ("InputGroups" or "Results", compared exactly) of
// the screen layout table: distinct Tab values compared ignoring case, in the
// order each first occurs (the first spelling names the page); a page's group
// is the VarGroup of its first row; its lines are its rows with a non-empty
// Label, in table order. A page whose rows all lack a label is still a page.
// Selects with a predicate, never a filter text, and leaves the table
// unfiltered on every way out (the cursor may have moved). The table must be
// open; throws DbError when a field is missing.
std::vector<LayoutPage> ReadScreenLayout(zet::db::Table& screenSystem, const QString& screen);

// Tab names name the same page when they are equal ignoring case.
bool SameTabName(const QString& a, const QString& b);

// The index in pages of the page named tab (ignoring case), or -1.
int FindLayoutPage(const std::vector<LayoutPage>& pages, const QString& tab);

} // namespace zet::data
