#pragma once
// Where the window draws an object and a device point on it that the
// selection tool's pick finds: what the journeys click to choose a wall.

#include "Geometry2D/geoBoundingBox2D.h"
#include "Platform/pltViewerForm.h"
#include "Platform/pltWidgetCanvas.h"
#include "Root/wElements.h"
#include "Tools/tlPickTools.h"
#include "Tools/tlToolSettings.h"
#include "v2d/Render/v2dCanvas.h"
#include "v2d/v2dGroups.h"
#include "v2d/v2dViewManager.h"

#include <QPoint>
#include <QRect>

#include <algorithm>

namespace sy::test
{

// The device box of what the window draws for an object; empty where it
// draws nothing of it.
inline QRect DrawnBox(TsvViewerForm& form, TObject* object)
{
    Tv2dViewManager* vm = form.GetViewManager();
    Tv2dGroup* group = vm && object ? vm->Groups.Find(object) : nullptr;
    if (!group || !vm->Canvas)
        return {};
    TgeoBoundingBox2D box;
    group->AddBounds(box, vm->Canvas);
    if (!box.IsValid())
        return {};
    int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    vm->Canvas->WorldToDevice(box.MinX, box.MinY, x1, y1);
    vm->Canvas->WorldToDevice(box.MaxX, box.MaxY, x2, y2);
    return QRect(QPoint(x1, y1), QPoint(x2, y2)).normalized();
}

// Whether the group draws anything: one of its display objects or grips
// not hidden (state 4).
inline bool DrawsAnything(const Tv2dGroup& g)
{
    const auto shown = [](const auto& n) { return n->GetObject()->State != 4; };
    return std::any_of(g.Objects.begin(), g.Objects.end(), shown) ||
           std::any_of(g.Handles.begin(), g.Handles.end(), shown);
}

// Whether the window draws anything of the object: a block's view leaves
// out what is off the block, or hides it.
inline bool Drawn(Tv2dViewManager& vm, TObject* object)
{
    Tv2dGroup* g = vm.Groups.Find(object);
    return g && DrawsAnything(*g);
}

// A device point inside the drawing of the owner where the selection
// tool's pick finds one of its display objects first.
inline bool PointOver(TsvViewerForm& form, TObject* owner, QPoint& at)
{
    Tv2dViewManager* vm = form.GetViewManager();
    const QRect inside = DrawnBox(form, owner).intersected(form.PaintBox->rect().adjusted(2, 2, -2, -2));
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
        {
            TtlPickQuery q(8191, vm->Canvas);
            q.OwnerClass = &TwVisual::StaticClass();
            q.SetPoint(x, y, TtlToolSettings::Get().GetPickRadius());
            vm->RunQuery(q);
            if (q.Candidates.Count() > 0 && q.Candidates.Get(0)->GetOwner() == owner)
            {
                at = QPoint(x, y);
                return true;
            }
        }
    return false;
}

} // namespace sy::test
