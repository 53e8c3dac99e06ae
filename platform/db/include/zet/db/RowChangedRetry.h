#pragma once

#include <functional>

namespace zet::db {

class Table;

// Makes a write to a row that another program may change meanwhile: `write`
// runs; when the table refuses it because the row was changed or deleted
// since it was read (RowChangedError), the write is cancelled, `readAgain`
// reads the row anew and the write is made once more on what the other
// program left. After `attempts` refusals in a row the last one is thrown;
// any other error is thrown at once.
void RetryWhenRowChanged(Table& table, const std::function<void()>& readAgain,
                         const std::function<void()>& write, int attempts = 100);

} // namespace zet::db
