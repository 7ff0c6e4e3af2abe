/*
 * Implements what all figure objects share: their default variant and layer code, their ties to
 * depiction clusters, copying, spatial entries and storage. A figure remembers each cluster it
 * joins and leaves those still registered when it is destroyed. The layer code is stored as a
 * plain number and split into draw level and view list by the painter base. Reader and writer
 * handle the same two fields in the same order.
 */
#include "Model/Figures/figObjects.h"

#include "Geometry2D/geoPolygon2D.h"
#include "Model/Figures/figDepictions.h"
#include "Persistence/spBlocks.h"
#include "Persistence/spWriter.h"
#include "Root/wSpatial.h"
#include "Utils/utlAssert.h"

#include <algorithm>

namespace sy
{

namespace
{
TfigObject* ObjectsFigureOf(TObject* object)
{
    auto* figure = dynamic_cast<TfigObject*>(object);
    SY_ASSERT(figure != nullptr, "PRE: object is TfigObject");
    return figure;
}
} // namespace

TfigObject::TfigObject() = default;

TfigObject::~TfigObject()
{
    LeaveDepictions();
}

void TfigObject::AfterConstruction(bool initialize)
{
    TwVisual::AfterConstruction(initialize);
    // Initialize is virtual and runs here, not in the constructor, where an override of a derived
    // kind would not be reached.
    Initialize();
}

void TfigObject::Initialize()
{
    DepictionName = TDepictions::StandardName;
    LayerCode = 5;
}

void TfigObject::JoinDepictions(TDepictions& cluster)
{
    // Joining twice has no effect, so the single RemoveClient per cluster in LeaveDepictions is
    // enough.
    if (std::find(fClusters.begin(), fClusters.end(), &cluster) != fClusters.end())
        return;
    cluster.AddClient(this);
    fClusters.push_back(&cluster);
}

void TfigObject::LeaveDepictions()
{
    // clusters released at module end have left the registry already
    for (TDepictions* cluster : fClusters)
        for (int i = 0; TModelDepictions::Exists() && i < TModelDepictions::Instance().DepictionsCount(); ++i)
            if (TModelDepictions::Instance().GetDepictions(i) == cluster)
            {
                cluster->RemoveClient(this);
                break;
            }
    fClusters.clear();
}

TObject* TfigObject::QueryFacet(int kind, TObject*)
{
    // Kinds 11 to 14 lie between the two ranges and give null, like everything outside them.
    if ((kind >= 1 && kind <= 10) || (kind >= 15 && kind <= 18))
        return this;
    return nullptr;
}

void TfigObject::AssignFrom(TwObject* source)
{
    TwVisual::AssignFrom(source);
    // A source of another class, or the figure itself, leaves the fields below alone. Cluster
    // membership is not copied.
    auto* figure = dynamic_cast<TfigObject*>(source);
    if (!figure || figure == this)
        return;
    DepictionName = figure->DepictionName;
    LayerCode = figure->LayerCode;
}

void TfigObject::AddSpatialEntries(TwSpatialObjectLocation& location, TwVisual*)
{
    // A kind that returns no outline gets no spatial entry from here.
    if (std::unique_ptr<TgeoPolygon2D> outline = GetOutline())
        AddSpatialPolygon(location, this, *outline);
}

// Code 5, the default, gives view list 1 and rest 1, so level 30. Code 3 gives list 0 and level
// 100, code 8 gives list 2 and level 1, and codes from 11 stay in list 2 at level 100. Zero gives
// level 1 and negative codes level 100, both in list 0.
void TfigPainter::DecodeLayerCode(int32_t code, int32_t& level, int32_t& viewList)
{
    if (code <= 0)
    {
        viewList = 0;
        level = code == 0 ? 1 : 100;
        return;
    }
    viewList = code <= 3 ? 0 : code <= 7 ? 1 : 2;
    const int32_t rest = code <= 3 ? code : code <= 7 ? code - 4 : code - 8;
    static const int32_t kLevels[3] = {1, 30, 60};
    level = rest >= 0 && rest <= 2 ? kLevels[rest] : 100;
}

TfigObjectReader::TfigObjectReader() : TwVisualReader(TfigObject::StaticClass(), "FIG_OBJECT", 1, 0) {}

bool TfigObjectReader::ReadData(TspDataBlock& block, TObject* object)
{
    TfigObject* figure = ObjectsFigureOf(object);
    if (block.GetTag() != kfigObjectTag)
        return false;
    // Both values are read into locals first, so a block that breaks off after the name leaves the
    // figure unchanged.
    std::string name;
    int32_t code = 0;
    if (!block.ReadString(name) || !block.ReadInteger(code))
        return false;
    figure->DepictionName = name;
    figure->LayerCode = code;
    return true;
}

TfigObjectWriter::TfigObjectWriter() : TwVisualWriter(TfigObject::StaticClass(), "FIG_OBJECT", 1, 0) {}

void TfigObjectWriter::Write(TObject* object)
{
    TfigObject* figure = ObjectsFigureOf(object);
    // The name must precede the layer code, because ReadData takes them in that order.
    BlockWriter->WriteString(kfigObjectTag, figure->DepictionName, IspFieldWriter::DefaultX);
    BlockWriter->WriteInteger(kfigObjectTag, figure->LayerCode, IspFieldWriter::DefaultX);
}

} // namespace sy
