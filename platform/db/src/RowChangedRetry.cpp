/*
 * Runs a write. When it fails with RowChangedError, the helper cancels the table's edit, rereads
 * through readAgain and tries again, rethrowing once attempts tries have failed.
 */
#include "zet/db/RowChangedRetry.h"

#include "zet/db/DbError.h"
#include "zet/db/Table.h"

namespace zet::db {

void RetryWhenRowChanged(Table& table, const std::function<void()>& readAgain,
                         const std::function<void()>& write, int attempts)
{
    for (int attempt = 1;; ++attempt) {
        try {
            write();
            return;
        } catch (const RowChangedError&) {
            table.cancel();
            // With attempts of 1 or less, the first failure is rethrown and readAgain never runs.
            if (attempt >= attempts)
                throw;
            readAgain();
        }
    }
}

} // namespace zet::db
