// The scaled sample as the plan benchmarks use it: built in memory through
// the program's start list and attached, under one update lock, to a
// document that only keeps it live (so the floor collates once, when the
// lock ends). The model goes before the session that registered its
// classes.
#pragma once

#include "Framework/UpdateLocks.h"
#include "Model/modFloor.h"
#include "Model/modSite.h"
#include "Persistence/spFilers.h"
#include "Root/wModel.h"
#include "Root/wRootSeams.h"
#include "Samples/smpSamples.h"

#include <memory>

namespace sy::bench
{

// A document that only keeps the model live.
class TBenchDocument : public IwDocument
{
public:
    virtual ~TBenchDocument() = default;
    TObject* GetObserverObject() override { return nullptr; }
    IwCommandStack* GetCommandStack() override { return nullptr; }
    IwFoilFolder* GetFoilFolder() override { return nullptr; }
    TObject* GetMaterialDatabase() override { return nullptr; }
};

struct TScaledFloor
{
    // The scaled sample's options: walls in rows, bricks per wall, blocks.
    static TSampleOptions Options(int walls, int bricksPerWall, int blocks)
    {
        TSampleOptions options;
        options.Kind = TSampleKind::Scaled;
        options.Walls = walls;
        options.BricksPerWall = bricksPerWall;
        options.Blocks = blocks;
        return options;
    }

    explicit TScaledFloor(const TSampleOptions& options)
    {
        Session = std::make_unique<TSampleSession>(Filers);
        Model = BuildSampleModel(options);
        TUpdateLocks::Instance()->BeginUpdate();
        Model->SetDocument(&Document);
        TUpdateLocks::Instance()->EndUpdate();
        auto* site = dynamic_cast<TSite*>(Model->GetChildren().GetItem(0));
        Floor = dynamic_cast<TFloor*>(site->GetChildren().GetItem(0));
    }
    virtual ~TScaledFloor()
    {
        Model->SetDocument(nullptr);
        Model.reset();
        Session.reset();
    }
    TScaledFloor(const TScaledFloor&) = delete;
    TScaledFloor& operator=(const TScaledFloor&) = delete;

    TspFilerHierarchy Filers;
    std::unique_ptr<TSampleSession> Session;
    TBenchDocument Document;
    std::unique_ptr<TModel> Model;
    TFloor* Floor = nullptr;
};

} // namespace sy::bench
