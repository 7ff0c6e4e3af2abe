/*
 * Keeps one table from editor kind to factory, which registration fills and CreateOptionEditor
 * reads. Until RegisterOptionEditors has run, the kinds listed here give no editor unless a
 * factory was set by hand. Both built-in factories create a combo option tied to the group and
 * access control, then share PlaceCombo for the widget and its placement.
 */
#include "Platform/pltOptionEditors.h"

#include "Platform/pltCrayonEditors.h"
#include "Platform/pltV2dComboEditor.h"
#include "v2d/Attribs/v2dEditorKinds.h"

#include <map>

namespace sy
{

namespace
{

// Built on first call, so a factory can be set even during static initialisation.
std::map<ToptEditorKind, TpltOptionEditorFactory>& Factories()
{
    static std::map<ToptEditorKind, TpltOptionEditorFactory> factories;
    return factories;
}

TpltFontSource& Fonts()
{
    static TpltFontSource fonts;
    return fonts;
}

// Takes over the option; a null one gives nullptr and leaves the rectangle unchanged.
QWidget* PlaceCombo(std::unique_ptr<Tv2dComboOption> option, QRect& rect, QWidget* parent)
{
    if (!option)
        return nullptr;
    auto* editor = new TpltOwningComboEditor(std::move(option), parent);
    editor->setGeometry(rect.left(), rect.top(), std::abs(rect.width()), editor->sizeHint().height());
    // Read back from the widget, as its size limits may alter the height asked for: top 10 and
    // height 24 give bottom 33.
    rect.setBottom(editor->geometry().bottom());
    return editor;
}

QWidget* EngineCombo(const ToptOptionDescription& description, ToptGroup* group, TAccessControl* control,
                     QRect& rect, QWidget* parent)
{
    std::unique_ptr<Tv2dComboOption> option = v2dCreateComboOption(description, &Fonts());
    // The engine's creator takes neither group nor control, so both are set here, before the
    // option is moved away.
    if (option)
    {
        option->Group = group;
        option->Control = control;
    }
    return PlaceCombo(std::move(option), rect, parent);
}

QWidget* NameCombo(const ToptOptionDescription& description, ToptGroup* group, TAccessControl* control,
                   QRect& rect, QWidget* parent)
{
    return PlaceCombo(pltCreateNameComboOption(description, group, control), rect, parent);
}

constexpr ToptEditorKind kEngineKinds[] = {
    ToptEditorKind::HatchStyle,   ToptEditorKind::ToolHatchStyle, ToptEditorKind::PenStyle,
    ToptEditorKind::ToolPenStyle, ToptEditorKind::Font,           ToptEditorKind::FontStyle,
    ToptEditorKind::DimBound,     ToptEditorKind::HorzAlign,      ToptEditorKind::VertAlign};
constexpr ToptEditorKind kNameKinds[] = {ToptEditorKind::LineCrayon, ToptEditorKind::FillCrayon,
                                         ToptEditorKind::TextCrayon, ToptEditorKind::DimDepiction};

} // namespace

void SetOptionEditorFactory(ToptEditorKind kind, TpltOptionEditorFactory factory)
{
    // Empty functions are never stored, so CreateOptionEditor can call whatever it finds.
    if (factory)
        Factories()[kind] = std::move(factory);
    else
        Factories().erase(kind);
}

QWidget* CreateOptionEditor(const ToptOptionDescription& description, ToptGroup* group,
                            TAccessControl* control, QRect& rect, QWidget* parent)
{
    auto it = Factories().find(description.Editor);
    return it != Factories().end() ? it->second(description, group, control, rect, parent) : nullptr;
}

void RegisterOptionEditors()
{
    for (ToptEditorKind kind : kEngineKinds)
        SetOptionEditorFactory(kind, EngineCombo);
    for (ToptEditorKind kind : kNameKinds)
        SetOptionEditorFactory(kind, NameCombo);
}

// Clears these kinds whoever set them, including a factory that replaced the built-in one.
void UnregisterOptionEditors()
{
    for (ToptEditorKind kind : kEngineKinds)
        SetOptionEditorFactory(kind, {});
    for (ToptEditorKind kind : kNameKinds)
        SetOptionEditorFactory(kind, {});
}

} // namespace sy
