#include "zet/data/VarSelection.h"

#include "zet/common/Error.h"
#include "zet/db/Table.h"

namespace zet::data {

void SelectGroupVariables(db::Table& variables, const QString& group)
{
    variables.applyFilter(
        [group](const db::Row& row) { return row.asString(QStringLiteral("VarGroup")) == group; });
}

void SelectAllVariables(db::Table& variables)
{
    variables.removeFilter();
}

VariableSelectionGuard::~VariableSelectionGuard()
{
    release();
}

void VariableSelectionGuard::release()
{
    if (!variables_ || !variables_->filtered())
        return;
    try {
        variables_->removeFilter();
    } catch (const zet::Error&) {
        // A pending row that cannot be stored is dropped: the selection must
        // go whatever happens.
        variables_->cancel();
        variables_->removeFilter();
    }
}

} // namespace zet::data
