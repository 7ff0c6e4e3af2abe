#pragma once
// The editors of option page entries, made by the editor kind that the
// page's description names. Each factory makes the editor bound to the
// String or word entry of the edited group, places it in the rectangle (whose
// bottom becomes the editor's bottom) and enables it only when the access
// control lets the user write.

#include "Options/optPageDescriptions.h"

#include <QRect>

#include <functional>

class QWidget;

namespace sy
{

class ToptGroup;
class TAccessControl;

using TpltOptionEditorFactory =
    std::function<QWidget*(const ToptOptionDescription& description, ToptGroup* group,
                           TAccessControl* control, QRect& rect, QWidget* parent)>;

// Installs the factory of a kind (an empty function removes it).
void SetOptionEditorFactory(ToptEditorKind kind, TpltOptionEditorFactory factory);
// The editor of a description; nullptr when no factory makes its kind.
QWidget* CreateOptionEditor(const ToptOptionDescription& description, ToptGroup* group,
                            TAccessControl* control, QRect& rect, QWidget* parent);

// The drawing engine's combo boxes (pen and fill styles, fonts, bound marks,
// alignments) and the selectors of crayons and dimension depictions.
void RegisterOptionEditors();
void UnregisterOptionEditors();

} // namespace sy
