/*
 * Compares, copies, changes and stores the load attribute of a brick. Reader and writer share one
 * block name, version and pair of tags, so a tag changed in one has to be changed in the other.
 * Start code hands both filers to the hierarchy and creates the exporter singleton, which sits in
 * a function-local slot until the matching end code releases it.
 */
#include "Model/Segments/sgmBrickLoad.h"

#include "Model/Segments/sgmSegments.h"
#include "Model/Segments/sgmSolids.h"
#include "Persistence/spBlocks.h"
#include "Persistence/spWriter.h"
#include "Utils/utlAssert.h"
#include "Utils/utlSingleton.h"

namespace sy
{

namespace
{
TSingletonSlot<TsgmGEOExporter>& ExporterSlot()
{
    static TSingletonSlot<TsgmGEOExporter> slot;
    return slot;
}
} // namespace

bool TsgmBrickLoadAttrib::IsEqual(const TsgmBrickAttrib& other, double tolerance) const
{
    // The cast gives null for another attribute class, so a matching ID alone does not make two
    // attributes equal.
    auto* load = dynamic_cast<const TsgmBrickLoadAttrib*>(&other);
    return TsgmBrickAttrib::IsEqual(other, tolerance) && load && load->Bearing == Bearing;
}

std::unique_ptr<TsgmBrickAttrib> TsgmBrickLoadAttrib::Clone() const
{
    auto clone = std::make_unique<TsgmBrickLoadAttrib>();
    clone->Bearing = Bearing;
    return clone;
}

void TsgmBrickLoadAttrib::SetBearing(bool value)
{
    TsgmRigidSolid* owner = GetOwner();
    TsgmSegment* segment = owner ? owner->GetSegment() : nullptr;
    // Opened before the assignment and destroyed after it, so the change falls inside the bracket.
    // An attribute without an owner, or whose owner has no segment, passes null and still gets its
    // value.
    TsgmChangeBracket bracket(segment);
    Bearing = value;
}

TsgmBrickLoadAttribReader::TsgmBrickLoadAttribReader()
    : TsgmBrickAttribReader(TsgmBrickLoadAttrib::StaticClass(), "SGM_BRICKLOADATTRIB", 1, 0)
{
}

std::unique_ptr<TObject> TsgmBrickLoadAttribReader::CreateInstance(const TspClassBlock& block)
{
    if (block.Signature != Signature())
        return nullptr;
    return std::make_unique<TsgmBrickLoadAttrib>();
}

bool TsgmBrickLoadAttribReader::ReadData(TspDataBlock& block, TObject* object)
{
    // Unchecked cast: the object has to be the one CreateInstance made.
    auto* load = static_cast<TsgmBrickLoadAttrib*>(object);
    switch (block.GetTag())
    {
    case kBrickLoadBearingTag:
        return block.ReadBoolean(load->Bearing);
    case kBrickLoadKindTag:
        return block.ReadString(load->Kind);
    default:
        return false;
    }
}

TsgmBrickLoadAttribWriter::TsgmBrickLoadAttribWriter()
    : TsgmBrickAttribWriter(TsgmBrickLoadAttrib::StaticClass(), "SGM_BRICKLOADATTRIB", 1, 0)
{
}

void TsgmBrickLoadAttribWriter::Write(TObject* object)
{
    auto* load = static_cast<TsgmBrickLoadAttrib*>(object);
    BlockWriter->WriteBoolean(kBrickLoadBearingTag, load->Bearing, IspFieldWriter::DefaultX);
    BlockWriter->WriteString(kBrickLoadKindTag, load->Kind, IspFieldWriter::DefaultX);
}

TsgmGEOExporter& TsgmGEOExporter::Instance()
{
    if (!ExporterSlot())
        ExporterSlot().Set(std::make_unique<TsgmGEOExporter>());
    return *ExporterSlot().Get();
}

bool TsgmGEOExporter::Exists() noexcept
{
    return static_cast<bool>(ExporterSlot());
}

void TsgmGEOExporter::ReleaseInstance()
{
    ExporterSlot().Release();
}

TsgmGEOExporter::~TsgmGEOExporter()
{
    // The object held by the slot may die only while the slot is releasing it; an instance outside
    // the slot passes.
    SY_ASSERT_NOTHROW(ExporterSlot().Get() != this || ExporterSlot().Releasing(), "TsgmGEOExporter is singleton");
}

void RegisterBrickLoadAttribs(TspFilerHierarchy& hierarchy)
{
    // The filers below become the hierarchy's, which leaves the exporter for the end code to free.
    TsgmGEOExporter::Instance();
    hierarchy.RegisterReader(std::make_unique<TsgmBrickLoadAttribReader>());
    hierarchy.RegisterWriter(std::make_unique<TsgmBrickLoadAttribWriter>());
}

void UnregisterBrickLoadAttribs()
{
    TsgmGEOExporter::ReleaseInstance();
}

} // namespace sy
