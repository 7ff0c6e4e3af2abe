/*
 * Keeps one process-wide pointer to the main window, not owned and null until set.
 */
#include "Shell/syMainBaseForm.h"

namespace sy
{

namespace
{
IMainBaseForm* gMainBaseForm = nullptr;
}

IMainBaseForm* GetMainBaseForm() noexcept
{
    return gMainBaseForm;
}

void SetMainBaseForm(IMainBaseForm* form) noexcept
{
    gMainBaseForm = form;
}

} // namespace sy
