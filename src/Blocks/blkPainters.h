#pragma once
// How blocks are drawn: in the floor plan their outline, axes, label and
// grips; in block printouts ("~.Floor.Blocks") the members normally and the
// other objects on the block normally or faded. "Depiction.BlockPolygons"
// holds the settings per depiction variant.

#include "Views/visCurrentDepictions.h"
#include "Views/visDepictions.h"
#include "Views/visPainters.h"

#include <memory>
#include <string>

namespace sy
{

class Tv2dColorBlend;
class Tv2dObject;

constexpr const char* kblkOutlineCrayon = "Blockumrandung";
constexpr const char* kblkLabelCrayon = "Blockbeschriftung";
constexpr const char* kblkUnassignedCrayon = "UnassignedBlockPoly";

// The block crayons: outline and label in the crayon lists, the red outline
// of blocks without group in the crayon registry.
void DefineBlockCrayons();

// "Depiction.BlockPolygons".
class TblockPolygonDepictions : public TDepictions, public TCurrentDepictions<TblockPolygonDepictions>
{
    SY_CLASS(TblockPolygonDepictions, TDepictions)
public:
    explicit TblockPolygonDepictions(TAccessControl* control = nullptr);

    void DefineEntries() override;
    void FillDepictionPage(ToptPageDescription& page) override;

    void ApplyPolygonCrayon(const std::string& variant, Tv2dObject& object);
    void ApplyAxesCrayon(const std::string& variant, Tv2dObject& object);
    void ApplyTextCrayon(const std::string& variant, Tv2dObject& object);
    double GetAxesSize(const std::string& variant);
    bool GetDepictEmbedded(const std::string& variant);
    // None unless "DoBlendNonMembers" is set; else a fade towards
    // "BlendColor" keeping "Transparency" percent of the own colour.
    std::unique_ptr<Tv2dColorBlend> CreateNonMemberBlend(const std::string& variant);
};

class TblockPolygonPainter : public TvisPainter
{
    SY_CLASS(TblockPolygonPainter, TvisPainter)
public:
    TblockPolygonPainter();
    void PaintObject(TObject* object, Tv2dViewManager& viewManager, TObject* owner,
                     TvisPainterList& list) override;
    bool HasOutline() const override { return true; }
};

// A block printout: paints through the "~.Floor" painters.
class TblockCompositePainter : public TvisCompositePainter
{
    SY_CLASS(TblockCompositePainter, TvisCompositePainter)
public:
    TblockCompositePainter();
    std::string GetSubCategory() const override { return "~.Floor"; }
    void PaintObject(TObject* object, Tv2dViewManager& viewManager, TObject* owner,
                     TvisPainterList& list) override;
};

} // namespace sy
