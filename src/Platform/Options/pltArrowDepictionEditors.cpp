/*
 * Supplies the option editor for arrow depictions: a combo box whose items show a sample of each
 * arrow head. Registration hands a factory function to the option editors; when called, it creates
 * the option, binds it to its group and access control, and wraps it in a combo editor. Reading,
 * writing and the list of names go through a TArrowDepictionOption, while this code adds the
 * drawing.
 */
#include "Platform/Options/pltArrowDepictionEditors.h"

#include "Model/Figures/modArrows.h"
#include "Platform/pltOptionEditors.h"
#include "v2d/Render/v2dDevice.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace sy
{

namespace
{
QWidget* ArrowDepictionEditor(const ToptOptionDescription& description, ToptGroup* group,
                              TAccessControl* control, QRect& rect, QWidget* parent)
{
    std::unique_ptr<TpltArrowDepictionComboOption> option =
        pltCreateArrowDepictionOption(description, group, control);
    auto* editor = new TpltOwningComboEditor(std::move(option), parent);
    // A negative width is taken by its size. The height comes from the editor, and the rectangle's
    // bottom is handed back to the caller: top 10 and height 24 give bottom 33, as QRect counts
    // the last row inside.
    editor->setGeometry(rect.left(), rect.top(), std::abs(rect.width()), editor->sizeHint().height());
    rect.setBottom(editor->geometry().bottom());
    return editor;
}
} // namespace

TpltArrowDepictionComboOption::TpltArrowDepictionComboOption(std::string entry, std::string caption)
    : TpltNameComboOption(entry, caption), fOption(std::make_unique<TArrowDepictionOption>(entry, caption))
{
    // The names are filled in before a group is set; only GetValue and SetValue use the group.
    fOption->FillItems(Items);
}

TpltArrowDepictionComboOption::~TpltArrowDepictionComboOption() = default;

std::string TpltArrowDepictionComboOption::GetValue() const
{
    return fOption->GetValue(Group);
}

void TpltArrowDepictionComboOption::SetValue(const std::string& text)
{
    fOption->SetValue(Group, text);
}

// A short line with the variant's head at its right end: filled with the
// fill crayon, outlined with the boundary crayon, opened at the variant's
// angle.
void TpltArrowDepictionComboOption::DrawSample(Tv2dDeviceCanvas& canvas, const std::string& name,
                                               const Tv2dDeviceRect& rect) const
{
    TArrowDepictions& depictions = TArrowDepictions::Instance();
    const int32_t y = (rect.Top + rect.Bottom) / 2;
    const int32_t left = rect.Left + 3;
    const int32_t tip = rect.Right - 3;
    const int32_t length = std::max<int32_t>(4, (rect.Bottom - rect.Top) - 4);
    // the head keeps inside the item however wide the variant opens
    const double half = std::min(std::tan(depictions.GetAngle(name) / 2) * length, (rect.Bottom - rect.Top) / 2.0 - 1);
    const int32_t halfWidth = static_cast<int32_t>(std::lround(std::max(1.0, half)));
    // In an item 20 high with its right edge at 100 and top at 0, the tip is (97, 10) and the
    // length 16. An opening of a right angle would give a half width of 16, which is cut to 9, so
    // the back corners are (81, 1) and (81, 19).
    const std::vector<Tv2dDevicePoint> head{{tip, y}, {tip - length, y - halfWidth}, {tip - length, y + halfWidth}};
    pltDrawWithAttrib(canvas, pltAttribOfHandle(depictions.GetFillingCrayon(name)),
                      [&](Tv2dCanvas&) { canvas.Polygon(head); });
    // Drawn after the filling so that the outline stays on top. The shaft stops at the back of the
    // head, and the first point is repeated because a polyline does not close itself.
    pltDrawWithAttrib(canvas, pltAttribOfHandle(depictions.GetBoundaryCrayon(name)),
                      [&](Tv2dCanvas&)
                      {
                          canvas.MoveTo(left, y);
                          canvas.LineTo(tip - length, y);
                          std::vector<Tv2dDevicePoint> outline = head;
                          outline.push_back(head.front());
                          canvas.Polyline(outline);
                      });
}

std::unique_ptr<TpltArrowDepictionComboOption>
pltCreateArrowDepictionOption(const ToptOptionDescription& description, ToptGroup* group,
                              TAccessControl* control)
{
    auto option = std::make_unique<TpltArrowDepictionComboOption>(description.Entry, description.Caption);
    // Set before the option is handed out, since reading or writing the value passes this group
    // on.
    option->Group = group;
    option->Control = control;
    return option;
}

void RegisterArrowDepictionEditor()
{
    SetOptionEditorFactory(ToptEditorKind::ArrowDepiction, ArrowDepictionEditor);
}

void UnregisterArrowDepictionEditor()
{
    // An empty function replaces the factory, so the registration no longer refers to this editor.
    SetOptionEditorFactory(ToptEditorKind::ArrowDepiction, {});
}

} // namespace sy
