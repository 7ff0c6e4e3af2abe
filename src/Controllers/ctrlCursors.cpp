#include "Controllers/ctrlCursors.h"

#include "Controllers/ctrlDocuments.h"
#include "Controllers/ctrlModelControllers.h"
#include "Controllers/ctrlSeams.h"
#include "Controllers/ctrlTools.h"

namespace sy
{

void LoadToolCursors(IctrlCursorTable& table)
{
    for (int number = 1; number <= kCursorCount; ++number)
        table.BindCursor(number, kFirstCursorResource + number - 1);
}

void RegisterControllers()
{
    TModelControllers::Instance();
}

void UnregisterControllers()
{
    TModelControllers::ReleaseInstance();
    TToolPopupImages::ReleaseInstance();
    TToolActions::ReleaseInstance();
    TDocuments::ReleaseInstance();
    ctrl::ResetSeams();
}

} // namespace sy
