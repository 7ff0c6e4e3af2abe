#pragma once
// The common enumerators of walls and their part segments, and of the
// materials and material systems of a material database, with the attribute
// providers that make their records.

#include "Reports/rptCommonEnumerators.h"

#include <functional>

namespace sy
{

class ToptCluster;

class TrptWallsEnumerator : public TrptModelEnumerator
{
    SY_CLASS(TrptWallsEnumerator, TrptModelEnumerator)

    void GetName(std::string& name) const override { name = "WallsEnumerator"; }
    bool AcceptsObject(TObject* object) override;
};

// Segments whose role is a part (bricks, prefabricated parts, lintels,
// roller shutters, special parts, bricked areas and layers).
class TrptSegmentsEnumerator : public TrptModelEnumerator
{
    SY_CLASS(TrptSegmentsEnumerator, TrptModelEnumerator)

    void GetName(std::string& name) const override { name = "SegmentsEnumerator"; }
    bool AcceptsObject(TObject* object) override;
};

// The materials of a material list; any other root gives none.
class TrptMaterialsEnumerator : public TrptCustomListEnumerator
{
    SY_CLASS(TrptMaterialsEnumerator, TrptCustomListEnumerator)

    void GetName(std::string& name) const override { name = "MaterialsEnumerator"; }
    std::unique_ptr<TrptCustomListIterator> CreateIterator(TObject* root) override;
};

class TrptMaterialSystemsEnumerator : public TrptCustomListEnumerator
{
    SY_CLASS(TrptMaterialSystemsEnumerator, TrptCustomListEnumerator)

    void GetName(std::string& name) const override { name = "MaterialSystemsEnumerator"; }
    std::unique_ptr<TrptCustomListIterator> CreateIterator(TObject* root) override;
};

class TrptCommonWallAttributeProvider : public TrptCustomAttributeProvider
{
    SY_CLASS(TrptCommonWallAttributeProvider, TrptCustomAttributeProvider)

    TrptCommonWallAttributeProvider() { Define(); }
    std::unique_ptr<TrptTableRecord> CreateRecord(TObject* object, const TrptFieldNames& requested) override;

protected:
    void DefineFields(TrptTableSchema& schema) override;
};

class TrptCommonSegmentAttributeProvider : public TrptCustomAttributeProvider
{
    SY_CLASS(TrptCommonSegmentAttributeProvider, TrptCustomAttributeProvider)

    TrptCommonSegmentAttributeProvider() { Define(); }
    std::unique_ptr<TrptTableRecord> CreateRecord(TObject* object, const TrptFieldNames& requested) override;
    // The part's material key resolved through the material database of the
    // viewer file the segment's document holds; empty outside a viewer file.
    static std::string GetAliasMaterialID(TObject* segment, const std::string& key);
    // "*" for a length and a height cut, else "#" for a mitre cut, else "/"
    // for a gable cut, else empty.
    static std::string CutTypeSymbol(int32_t cutType);

protected:
    void DefineFields(TrptTableSchema& schema) override;
};

class TrptCommonMaterialAttributeProvider : public TrptCustomAttributeProvider
{
    SY_CLASS(TrptCommonMaterialAttributeProvider, TrptCustomAttributeProvider)

    TrptCommonMaterialAttributeProvider() { Define(); }
    std::unique_ptr<TrptTableRecord> CreateRecord(TObject* object, const TrptFieldNames& requested) override;

protected:
    void DefineFields(TrptTableSchema& schema) override;
};

class TrptCommonMaterialSystemAttributeProvider : public TrptCustomAttributeProvider
{
    SY_CLASS(TrptCommonMaterialSystemAttributeProvider, TrptCustomAttributeProvider)

    TrptCommonMaterialSystemAttributeProvider() { Define(); }
    std::unique_ptr<TrptTableRecord> CreateRecord(TObject* object, const TrptFieldNames& requested) override;

protected:
    void DefineFields(TrptTableSchema& schema) override;
};

// The brick-laying engine options a material system carries under
// "PqtRBEOpt" belong to the engine's module, which registers how to read
// the two values reports show. Unregistered (or a cluster the reader does
// not know), both are 0.
using TrptEngineOptionsReader =
    std::function<bool(ToptCluster& cluster, bool& overrideButtJoints, double& buttJoint)>;
TrptEngineOptionsReader SetEngineOptionsReader(TrptEngineOptionsReader reader);

} // namespace sy
