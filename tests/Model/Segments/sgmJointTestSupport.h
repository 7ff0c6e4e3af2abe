#pragma once
// The joint attribute kinds on top of the brick module: the element joints
// with the three joint systems, the brick joints with the older joint
// records, load attributes and cut positions; a material database with a
// groove-and-tongue stock "NF" (0.5 x 0.24 x 0.25, joint depth 10 mm), a
// flat stock "FL" and a stock "K3" whose joint kind no system has.

#include "Deprecated/wBrickJoints.h"
#include "Material/matDatabase.h"
#include "Material/matMaterials.h"
#include "Model/Segments/sgmBrickCutPositions.h"
#include "Model/Segments/sgmBrickJoints.h"
#include "Model/Segments/sgmBrickLoad.h"
#include "Model/Segments/sgmElementJoints.h"
#include "Model/Segments/sgmProfileDepictions.h"
#include "Model/Segments/sgmRolePages.h"
#include "Geometry2D/geoSolids2D.h"
#include "sgmBrickTestSupport.h"
#include "syDisplayObjects.h"
#include "syFieldBytes.h"
#include "v2d/Render/v2dCanvas.h"
#include "v2d/Render/v2dRecordingCanvas.h"
#include "v2d/v2dGroups.h"
#include "v2d/v2dModule.h"
#include "v2d/v2dViewManager.h"

namespace sy::test
{

inline bool ReadLegacyJoint(const TObject& object, TsgmLegacyJointValues& values)
{
    auto* joint = dynamic_cast<const TBrickJoint*>(&object);
    if (!joint)
        return false;
    values.SystemCode = joint->SystemCode;
    values.LeftType = joint->LeftType;
    values.RightType = joint->RightType;
    values.Flag = joint->Flag;
    return true;
}

class JointAttribTest : public BrickTest
{
protected:
    void SetUp() override
    {
        BrickTest::SetUp();
        RegisterV2d();
        AddMaterial("NF", 1);
        AddMaterial("FL", 0);
        AddMaterial("K3", 3);
        Previous = wRoot::SetMaterialDatabaseSource([this] { return static_cast<TObject*>(&Db); });
        RegisterOldBrickJoints(Hierarchy);
        RegisterElementJoints(Hierarchy);
        RegisterBrickJoints(Hierarchy, &TBrickJoint::StaticClass(), &ReadLegacyJoint);
        RegisterBrickLoadAttribs(Hierarchy);
        RegisterBrickCutPositions(Hierarchy);
        RegisterRolePages();
        canvas.SetViewport({0, 0, 1000, 1000});
        vm = Tv2dViewManager::CreateForScreen(canvas);
    }
    void TearDown() override
    {
        vm.reset();
        TsgmPropertiesFactory::ReleaseInstance();
        UnregisterBrickLoadAttribs();
        UnregisterBrickJoints();
        UnregisterElementJoints();
        UnregisterOldBrickJoints();
        wRoot::SetMaterialDatabaseSource(Previous);
        BrickTest::TearDown();
    }
    void AddMaterial(const std::string& id, int32_t kind)
    {
        auto m = std::make_unique<TMaterial>();
        m->MaterialID = id;
        m->Extents.Set(0.5, 0.24, 0.25);
        m->ProfileKind = kind;
        m->ProfileDepth = 0.01;
        Db.Materials().List().Add(std::move(m));
    }
    // A brick segment of the outline (a box when none) with the material.
    std::unique_ptr<TsgmSegment> Brick(const std::string& material, double width = 0.5,
                                       const TgeoPolygon2D* outline = nullptr)
    {
        auto segment = BrickSegment(0, 0, width, 0.25);
        TsgmBrick& brick = BrickOf(*segment);
        brick.Solid().SetThickness(0.24);
        if (outline)
            brick.SetOutline(*outline);
        brick.MaterialKey = material;
        return segment;
    }
    // Runs one updater as the brick's setter would.
    template <class U> void RunUpdater(TsgmSegment& segment)
    {
        TsgmBrickPropSetter setter(&segment);
        U().BrickChanged(BrickOf(segment), setter);
    }
    // A brick segment holding a clone of the attribute, written with the
    // real writer and read back: the attribute of that ID of the brick read.
    template <class T> std::pair<TModelRead, T*> RoundTrip(const TsgmBrickAttrib& attribute)
    {
        auto segment = Brick("NF");
        TsgmBrick& brick = BrickOf(*segment);
        brick.Attributes().Add(attribute.Clone());
        brick.Attributes().SetOwner(&brick);
        TspMemoryStream out(0);
        {
            TspStreamWriter writer(out, &Hierarchy);
            segment->WriteTree(writer);
            writer.Flush();
        }
        Bytes copy;
        copy.v = out.Memory()->Bytes();
        std::pair<TModelRead, T*> result{Read(copy), nullptr};
        for (TsgmSegment* s : result.first.template All<TsgmSegment>())
            if (auto* b = dynamic_cast<TsgmBrick*>(s->GetRole()))
                result.second = dynamic_cast<T*>(b->Attributes().Find(attribute.ID));
        return result;
    }
    std::vector<Tv2dObject*> Painted(TObject* owner)
    {
        return DisplayObjectsOf(*vm, owner, TDisplayPart::All);
    }

    TMaterialDatabase Db;
    wRoot::TMaterialDatabaseSource Previous;
    Tv2dRecordingCanvas device{dkScreen, 1000, 1000};
    Tv2dCanvas canvas{device, dkScreen};
    std::unique_ptr<Tv2dViewManager> vm;
    TvisPainterList list;
};

} // namespace sy::test
