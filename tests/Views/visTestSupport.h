#pragma once
// Model objects of classes made at run time (so a table of class names can be
// registered), painters that leave one line per object in the view manager
// and log their calls, and a printout of an owner's display objects.

#include "Views/visCrayons.h"
#include "Views/visPainters.h"
#include "v2d/Render/v2dCanvas.h"
#include "v2d/Render/v2dRecordingCanvas.h"
#include "v2d/v2dGroups.h"
#include "v2d/v2dLines.h"
#include "v2d/v2dModule.h"
#include "v2d/v2dViewManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace sy::test
{

// The crayon lists keep their crayons in the option root's nodes, which
// outlive the lists: a crayon or hatch line one test defines would reach the
// next. Fixtures that define crayons start and end with none.
inline std::vector<TvisCrayonList*> CrayonLists()
{
    return {&TvisLineCrayonList::Instance(), &TvisFillCrayonList::Instance(),
            &TvisTextCrayonList::Instance()};
}
inline void ClearCrayonLists()
{
    for (TvisCrayonList* list : CrayonLists())
        list->Node()->ClearGroups();
}

// Class infos by name, made on first use; a name "B:A" makes B a child of A.
inline const TClassInfo& ClassOf(const std::string& name)
{
    static std::map<std::string, std::pair<std::unique_ptr<std::string>, std::unique_ptr<TClassInfo>>>
        classes;
    auto it = classes.find(name);
    if (it != classes.end())
        return *it->second.second;
    std::string own = name;
    const TClassInfo* parent = &TObject::StaticClass();
    if (auto colon = name.find(':'); colon != std::string::npos)
    {
        own = name.substr(0, colon);
        parent = &ClassOf(name.substr(colon + 1));
    }
    auto text = std::make_unique<std::string>(own);
    auto info = std::make_unique<TClassInfo>(TClassInfo{text->c_str(), parent});
    const TClassInfo& result = *info;
    classes[name] = {std::move(text), std::move(info)};
    return result;
}

class TModelObject : public TObject
{
public:
    explicit TModelObject(const std::string& cls) : fClass(&ClassOf(cls)) {}
    const TClassInfo& ClassType() const noexcept override { return *fClass; }

private:
    const TClassInfo* fClass;
};

// Every call of a painter, as "painter(object name)".
inline std::vector<std::string>& PaintLog()
{
    static std::vector<std::string> log;
    return log;
}

// Adds one line for the object on the layer it names, qualified by the foil.
class TLinePainter : public TvisPainter
{
public:
    TLinePainter(const std::string& cls, bool exclusive, std::string name, std::string layer = "Linien")
        : TvisPainter(ClassOf(cls), exclusive), Name(std::move(name)), Layer(std::move(layer))
    {
    }
    void PaintObject(TObject* object, Tv2dViewManager& vm, TObject* owner, TvisPainterList& list) override
    {
        PaintLog().push_back(Name + "(" + object->ClassType().Name + ")");
        if (OnPaint)
            OnPaint(object);
        if (Throws)
        {
            vm.AddObject(std::make_unique<Tv2dLine>(lkSegment, 0, 0, 1, 1, true), owner, "", 3, -1);
            throw std::runtime_error("kaputt");
        }
        vm.SetCurrentLayer(list.QualifyLayerName(Layer));
        vm.AddObject(std::make_unique<Tv2dLine>(lkSegment, 0, 0, 10, 10, true), owner, "", 3, -1);
        vm.ClearCurrentLayer();
    }
    bool PlacesByScale() const override { return ByScale; }
    std::string Name;
    std::string Layer;
    bool Throws = false;
    bool ByScale = false;
    std::function<void(TObject*)> OnPaint;
};

// The display objects of an owner, one "layer/state" per object; the group's
// state after a "|" ("" when the owner has no group).
inline std::string DisplayOf(Tv2dViewManager& vm, const TObject* owner)
{
    Tv2dGroup* g = vm.Groups.Find(owner);
    if (g == nullptr)
        return "";
    std::string text;
    for (const auto& n : g->Objects)
    {
        std::string layer = n->LayerNode != nullptr ? n->LayerNode->Layer->Name : "-";
        text += layer + "/" + std::to_string(int(n->GetObject()->State)) + " ";
    }
    return text + "|" + std::to_string(int(g->State));
}

// A screen canvas on the recording device with the engine started and a
// fresh painter registry.
struct ViewsFixture : ::testing::Test
{
    Tv2dRecordingCanvas device{dkScreen, 1000, 1000};
    Tv2dCanvas canvas{device, dkScreen};
    ViewsFixture()
    {
        RegisterV2d();
        canvas.SetViewport({0, 0, 1000, 1000});
        canvas.SetAxisDirections(1, -1);
        PaintLog().clear();
        visPainting::ResetErrors();
    }
    ~ViewsFixture() override
    {
        TvisPainterManager::DestroySingleton();
        UnregisterV2d();
    }
    TvisPainterManager& Registry() { return TvisPainterManager::Instance(); }
    TLinePainter* Register(const std::string& key, const std::string& cls, bool exclusive,
                           const std::string& name, const std::string& layer = "Linien")
    {
        auto p = std::make_unique<TLinePainter>(cls, exclusive, name, layer);
        TLinePainter* raw = p.get();
        return Registry().RegisterPainter(key, std::move(p)) ? raw : nullptr;
    }
    // The painter names of an entry of a list, in order.
    static std::vector<std::string> Names(const TvisPainterList& list, const std::string& cls)
    {
        std::vector<std::string> names;
        if (TvisPainterClass* e = list.FindClass(ClassOf(cls)))
            for (TvisPainter* p : e->Painters())
                names.push_back(static_cast<TLinePainter*>(p)->Name);
        return names;
    }
};

} // namespace sy::test
