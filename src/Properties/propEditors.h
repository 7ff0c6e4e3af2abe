#pragma once
// The editors that paint and edit the rows of the property view belong to the
// view in the platform layer. The core only names them: each merged property
// answers which of the three shared editors serves it, and the view installs
// its editor objects in these slots when it starts (and clears them at its
// end). While a slot is empty the proxies answer nullptr.

namespace sy
{

class IPropertyEditor
{
public:
    virtual ~IPropertyEditor() = default;
};

enum class TPropertyEditorKind
{
    Standard, // text entry
    Combo,    // drop-down choice
    Ellipsis, // text with an action button
};

// Installs the shared editor of a kind (not owned; nullptr clears the slot).
void SetSharedPropertyEditor(TPropertyEditorKind kind, IPropertyEditor* editor) noexcept;
IPropertyEditor* SharedPropertyEditor(TPropertyEditorKind kind) noexcept;

} // namespace sy
