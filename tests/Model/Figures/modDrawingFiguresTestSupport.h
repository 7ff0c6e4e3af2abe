#pragma once
// The fixture of the drawing figure tests: the model's filers with those of
// the figures, the drawing engine and the views, and a recording screen;
// the display objects a painter made for an owner; the levels of a figure
// record built by hand.

#include "modFiguresTestSupport.h"

#include "../Segments/sgmPaintTestSupport.h"
#include "../modTestSupport.h"

#include "Model/Figures/modArrows.h"
#include "Model/Figures/modDrawingFigures.h"
#include "Root/wModel.h"
#include "Root/wRootSeams.h"
#include "Views/visModule.h"
#include "v2d/Attribs/v2dCrayons.h"
#include "v2d/v2dGroups.h"
#include "v2d/v2dModule.h"
#include "v2d/v2dObjects.h"

#include <string>
#include <vector>

namespace sy::test
{

// A document that keeps what a command stack would be told: changes by
// object and kind, and the transactions opened and still open.
class TFigureDocument : public IwDocument, public IwCommandStack
{
public:
    virtual ~TFigureDocument() = default;
    TObject* GetObserverObject() override { return &Log; }
    IwCommandStack* GetCommandStack() override { return this; }
    IwFoilFolder* GetFoilFolder() override { return nullptr; }
    TObject* GetMaterialDatabase() override { return nullptr; }

    void RecordInsertion(TwObject*) override {}
    void RecordDeletion(TwObject*) override {}
    void RecordChange(TwObject* object, uint32_t kind) override { Changes.emplace_back(object, kind); }
    void BeginMigration(TwObject*) override {}
    void EndMigration(TwObject*) override {}
    void BeginTransaction(const std::string& name) override
    {
        Transactions.push_back(name);
        ++Open;
    }
    bool EndTransaction() override { return --Open > 0; }

    TCodeLog Log;
    std::vector<std::pair<TwObject*, uint32_t>> Changes;
    std::vector<std::string> Transactions;
    int Open = 0;
};

// One display object as the painter added it.
struct TShown
{
    Tv2dObject* Object;
    int32_t ViewList;
    bool Handle; // added as a selection object
};

class DrawingFiguresTest : public ModelTest, protected TRecordingScreen
{
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        RegisterV2d();
        RegisterViews();
        RegisterFigures(Hierarchy);
        RegisterDrawingFigures(Hierarchy);
        OpenScreen();
    }
    void TearDown() override
    {
        CloseScreen();
        UnregisterDrawingFigures();
        UnregisterFigures();
        UnregisterViews();
        UnregisterV2d();
        ModelTest::TearDown();
    }

    std::vector<TShown> Shown(TObject* owner) const
    {
        std::vector<TShown> r;
        if (Tv2dGroup* g = vm->Groups.Find(owner))
        {
            for (const auto& n : g->Objects)
                r.push_back({n->GetObject(), n->Node->ViewList, false});
            for (const auto& n : g->Handles)
                r.push_back({n->GetObject(), n->Node->ViewList, true});
        }
        return r;
    }
    template <class T> std::vector<T*> ShownOf(TObject* owner) const
    {
        std::vector<T*> r;
        for (const TShown& s : Shown(owner))
            if (auto* t = dynamic_cast<T*>(s.Object); t && &t->ClassType() == &T::StaticClass())
                r.push_back(t);
        return r;
    }
    static bool HasCrayon(const Tv2dObject* object, const char* crayon)
    {
        return object->AttribNode == Tv2dCrayons::Instance().Find(crayon);
    }

    // The figure level of a figure with a single crayon choice, as written.
    static void EmitFigureLevel(Bytes& b, uint32_t id, int32_t major, const std::string& layer,
                                const std::string& crayon)
    {
        b.DataBlock(id, 0x10000000, 3, major, 1, Bytes().U8(1).Str(layer));
        if (!crayon.empty())
            b.DataBlock(id, 0x10000013, 3, major, 1, Bytes().Str(crayon));
        b.DataBlock(id, 0x10000001, 3, major, 1, Bytes().U32(0).Str(""));
    }
};

} // namespace sy::test
