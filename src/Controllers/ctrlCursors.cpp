/*
 * Registers the tool cursors in a table; number 3, for example, gets resource 133.
 */
#include "Controllers/ctrlCursors.h"

#include "Controllers/ctrlSeams.h"

namespace sy
{

void LoadToolCursors(IctrlCursorTable& table)
{
    for (int number = 1; number <= kCursorCount; ++number)
        table.BindCursor(number, kFirstCursorResource + number - 1);
}

} // namespace sy
