#pragma once

#include <QString>

#include <vector>

namespace zet::db {
class Table;
}

namespace zet::data {

// One line of a numeric page: its label and the variable it shows.
struct LayoutLine {
    QString label;
    QString variable;
};

// One page of a screen: its tab name (the first spelling met), the variable
// group of its first row and its labelled lines in table order.
struct LayoutPage {
    QString tab;
    QString varGroup;
    std::vector<LayoutLine> lines;
};

// The pages of one screen ("InputGroups" or "Results") of the screen layout
// table: the distinct Tab values of the screen's rows, compared ignoring
// case, in the order in which each first occurs; a page's group is the
// VarGroup of its first row; its lines are its rows with a non-empty Label,
// in table order. Selects the screen's rows with a predicate while walking;
// the table is left unfiltered on every way out (the cursor moves).
std::vector<LayoutPage> ReadScreenLayout(zet::db::Table& screenSystem, const QString& screen);

// Whether two tab names name the same page (ignoring case).
bool SameTabName(const QString& a, const QString& b);

} // namespace zet::data
