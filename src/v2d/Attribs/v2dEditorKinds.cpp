/*
 * Decides which editor kinds are combos of the drawing engine and builds the matching option
 * object for an option page. The two switches list the same kinds and must be extended together,
 * or a kind would be reported as a combo and then yield no option.
 */
#include "v2d/Attribs/v2dEditorKinds.h"

#include "v2d/Attribs/v2dAlignOptions.h"
#include "v2d/Attribs/v2dDimBoundOptions.h"
#include "v2d/Attribs/v2dExtHatchAttribs.h"
#include "v2d/Attribs/v2dExtLineAttribs.h"
#include "v2d/Attribs/v2dExtTextAttribs.h"

namespace sy
{

bool v2dIsComboEditorKind(ToptEditorKind kind) noexcept
{
    switch (kind)
    {
    case ToptEditorKind::HatchStyle:
    case ToptEditorKind::ToolHatchStyle:
    case ToptEditorKind::PenStyle:
    case ToptEditorKind::ToolPenStyle:
    case ToptEditorKind::Font:
    case ToptEditorKind::FontStyle:
    case ToptEditorKind::DimBound:
    case ToptEditorKind::HorzAlign:
    case ToptEditorKind::VertAlign:
        return true;
    default:
        return false;
    }
}

std::unique_ptr<Tv2dComboOption> v2dCreateComboOption(const ToptOptionDescription& description,
                                                      Iv2dFontSource* fonts)
{
    const std::string& entry = description.Entry;
    std::unique_ptr<Tv2dComboOption> option;
    // The plain and the tool kinds use classes of the same name from different namespaces. They
    // are not interchangeable: the two hatch options, for instance, read and write different entry
    // types, so the namespace decides how the choice is stored.
    switch (description.Editor)
    {
    case ToptEditorKind::HatchStyle:
        option = std::make_unique<v2dExtHatchAttribs::Tv2dHatchStyleOption>(entry);
        break;
    case ToptEditorKind::ToolHatchStyle:
        option = std::make_unique<v2dHatchStyleOptions::Tv2dHatchStyleOption>(entry);
        break;
    case ToptEditorKind::PenStyle:
        option = std::make_unique<v2dExtLineAttribs::Tv2dPenStyleOption>(entry);
        break;
    case ToptEditorKind::ToolPenStyle:
        option = std::make_unique<v2dPenStyleOptions::Tv2dPenStyleOption>(entry);
        break;
    case ToptEditorKind::Font:
        // The only option that needs the font source; the other kinds ignore it.
        option = std::make_unique<Tv2dFontOption>(entry, fonts);
        break;
    case ToptEditorKind::FontStyle:
        option = std::make_unique<Tv2dFontStyleOption>(entry);
        break;
    case ToptEditorKind::DimBound:
        option = std::make_unique<Tv2dDimBoundOption>(entry);
        break;
    case ToptEditorKind::HorzAlign:
        option = std::make_unique<Tv2dHorzAlignOption>(entry);
        break;
    case ToptEditorKind::VertAlign:
        option = std::make_unique<Tv2dVertAlignOption>(entry);
        break;
    default:
        // Leaves at once, because the caption step below needs an option to write to.
        return nullptr;
    }
    if (!description.Caption.empty())
        option->Caption = description.Caption;
    return option;
}

} // namespace sy
