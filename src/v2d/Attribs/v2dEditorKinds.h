#pragma once
// The cores of the drawing engine's combo editors by the editor kind an
// option page description names; the platform layer wraps the core in its
// combo box.

#include "Options/optPageDescriptions.h"
#include "v2d/Attribs/v2dOptionEditors.h"

#include <memory>

namespace sy
{

class Iv2dFontSource;

// Whether the kind is one of the drawing engine's combo editors.
bool v2dIsComboEditorKind(ToptEditorKind kind) noexcept;

// The combo option of a description's editor kind, for its entry and
// caption (an empty caption takes the option's own); the font combo lists
// the fonts of the source. nullptr for kinds that are not such combos.
std::unique_ptr<Tv2dComboOption> v2dCreateComboOption(const ToptOptionDescription& description,
                                                      Iv2dFontSource* fonts = nullptr);

} // namespace sy
