/*
 * Keeps three slots, indexed by the enum's value, that lend out editors without owning them;
 * setting a slot again replaces its editor.
 */
#include "Properties/propEditors.h"

namespace sy
{

namespace
{
IPropertyEditor* gEditors[3] = {nullptr, nullptr, nullptr};
} // namespace

void SetSharedPropertyEditor(TPropertyEditorKind kind, IPropertyEditor* editor) noexcept
{
    gEditors[static_cast<int>(kind)] = editor;
}

IPropertyEditor* SharedPropertyEditor(TPropertyEditorKind kind) noexcept
{
    return gEditors[static_cast<int>(kind)];
}

} // namespace sy
