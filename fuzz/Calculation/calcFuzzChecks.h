/*
 * Puts objects through the calculation, depiction and rule code and throws the results away; what
 * counts is that every call returns. One function asks an object for named values, the other takes
 * a wall combination through its texts, pallets, painting and rule check. The depiction switches
 * are turned on before the first painting and stay on for the process, so later inputs share that
 * state.
 */
#pragma once
// What the calculation fuzz targets do with every object a read gave: ask
// every value of the program's functions, and paint wall combinations with
// every part of their depiction switched on.

#include "Calculation/clcCache.h"
#include "Calculation/cmbPainter.h"
#include "Calculation/cmbWallCombinations.h"
#include "Options/optEntries.h"
#include "Utils/utlTraceLog.h"
#include "Views/visPainters.h"
#include "v2d/Render/v2dCanvas.h"
#include "v2d/Render/v2dRecordingCanvas.h"
#include "v2d/v2dViewManager.h"

#include <string>

namespace sy::fuzz
{

// Asks all names of whatever object is given, so a wall is also asked for "part." values and a
// segment for "wall." ones.
inline void AskValues(TObject* object)
{
    static const char* const values[] = {
        "part.rotated",     "part.area",        "part.volume",      "part.quantity",    "part.cuttype",
        "part.cutlength",   "part.cutarea",     "part.weight",      "part.reportgroup", "wall.area",
        "wall.volume",      "wall.lolevgaplen", "wall.lolevgapvol", "wall.cutlength",   "calculation.area",
        "calculation.cutlength", "cutlength.length", "cutlength"};
    for (const char* name : values)
        EvaluateCalcValue(object, name);
}

// Once per process: every switch of the default variant on.
inline void SwitchCombinationDepictionsOn()
{
    static const bool done = []
    {
        // An entry that is not a boolean one gives null in the cast and is skipped.
        TcmbWallCombinationDepictions& d = TcmbWallCombinationDepictions::Instance();
        for (const char* key : {"DepictOutline", "DepictConnection", "DepictCraneRadius", "DepictCraneLocation",
                                "DepictCraneSwivel", "DepictCraneBoom", "DepictInvalid"})
            if (auto* entry = dynamic_cast<ToptBooleanEntry*>(d.WorkingGroup().FindEntry(key)))
                entry->Value = true;
        // Called once, after the loop has gone through all seven keys.
        d.Commit();
        return true;
    }();
    (void)done;
}

inline void CheckCombination(TcmbWallCombination& combination)
{
    SwitchCombinationDepictionsOn();
    std::string text;
    combination.GetDescription(text);
    text = combination.GetWallNames();
    for (int i = 0; i < combination.Pallets().GetCount(); ++i)
        combination.Pallets().GetItem(i)->GetLoadState();
    // The canvas draws on this device and the view manager is made for that canvas, so they are
    // declared in this order.
    Tv2dRecordingCanvas device(dkScreen, 400, 400);
    Tv2dCanvas canvas(device, dkScreen);
    canvas.SetViewport({0, 0, 400, 400});
    auto vm = Tv2dViewManager::CreateForScreen(canvas);
    TvisPainterList list;
    TcmbWallCombinationPainter painter(TcmbWallCombination::StaticClass());
    painter.PaintObject(&combination, *vm, &combination, list);
    vm->Redraw(&canvas, 4, false);
    // Frees the view manager before the painter and the list, which as later locals would
    // otherwise go first.
    vm.reset();
    TutlTraceLogProperty property("", "", 0);
    TcmbWallCombinationRule().Check(&combination, property);
}

} // namespace sy::fuzz
