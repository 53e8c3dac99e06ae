#pragma once

#include <QString>

namespace zet::db {
class Table;
}

namespace zet::data {

// The selections that the configuration editors set on the variable table.
// Each compares the stored text exactly, so any name (an apostrophe
// included) selects its own rows. Setting a selection moves the cursor to
// the first selected row.

// The variables whose VarGroup is `group` (the unattached ones for "").
void SelectGroupVariables(db::Table& variables, const QString& group);
// Every variable: the selection is removed.
void SelectAllVariables(db::Table& variables);

// Removes the variable table's selection when it goes out of scope, however
// the scope is left, so the rest of the program sees every variable again.
class VariableSelectionGuard {
public:
    explicit VariableSelectionGuard(db::Table* variables) : variables_(variables) {}
    ~VariableSelectionGuard();
    VariableSelectionGuard(const VariableSelectionGuard&) = delete;
    VariableSelectionGuard& operator=(const VariableSelectionGuard&) = delete;
    // Removes it now (a dialog that closes); the guard stays armed.
    void release();

private:
    db::Table* variables_;
};

} // namespace zet::data
