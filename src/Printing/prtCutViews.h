#pragma once
// Cut brick drawings: every type of cut brick of a cut list as one small
// technical drawing - three projections side by side (as in the wall
// elevation, from above, from the end), cut faces hatched, far faces dashed,
// the uncut material dotted, chains of dimensions in millimetres along the
// first two projections, angle dimensions of slanted edges and the distance
// from a slant to the farthest corner - with a caption: the count, the label
// in a circle and the material. Drawing lengths are model metres (y up).

#include "Printing/prtPartViews.h"

#include <memory>
#include <string>
#include <vector>

namespace sy
{

class TgeoBoundingBox2D;
class TprtCutListOptions;
class TsgmBrick;
class TsgmBrickFaces;
class TsgmBrickProjection;
class Tv2dDimLine;
class Tv2dList;
class Tv2dObject;

class TprtCutBrickView : public TprtPartView
{
public:
    TprtCutBrickView(Tv2dCanvas& canvas, double margin, TsgmBrick* brick);
    ~TprtCutBrickView() override;

    TsgmBrick* GetBrick() const { return fBrick; }
    // The view owns the object from now on.
    void AddObject(std::unique_ptr<Tv2dObject> object);
    // Every object of the list moves here in order; the list is left empty.
    void AddList(Tv2dList& list);
    // The objects of the first arrangement.
    int ObjectCount() const { return int(fObjects[0].size()); }
    Tv2dObject* GetObject(int index) const
    {
        return index >= 0 && index < ObjectCount() ? fObjects[0][size_t(index)].get() : nullptr;
    }
    // Clones of the built objects, so that the drawing can be rebuilt.
    void DrawContent(Tv2dViewManager& viewManager) override;
    // The painter builds the drawing in two arrangements: the top view
    // under the front view (0) and beside the end view (1). Objects added
    // go to the arrangement begun last.
    void BeginArrangement(int index);
    // Shows the arrangement that fits the room at the larger scale (the
    // first where both give the same) and answers that scale.
    double FitScale(double width, double height) override;

private:
    TsgmBrick* fBrick;
    std::vector<std::unique_ptr<Tv2dObject>> fObjects[2];
    int fBuilding = 0;
    int fShown = 0;
};

class TprtCutBrickCaption : public TprtPartCaption
{
public:
    TprtCutBrickCaption(Tv2dCanvas& canvas, double height, int count, std::string label, std::string text);
    int GetCount() const { return fCount; }
    const std::string& GetLabel() const { return fLabel; }
    // "3 x", the label in a circle, the material text.
    void DrawContent(Tv2dViewManager& viewManager) override;

private:
    int fCount;
    std::string fLabel;
};

// One chain of dimensions: side 0 bottom, 1 right, 2 top, 3 left; level 1
// nearest to the drawing.
class TprtBrickDimension
{
public:
    TprtBrickDimension(int side, int level, const TprtCutListOptions* options);
    ~TprtBrickDimension();

    int GetSide() const { return fSide; }
    int GetLevel() const { return fLevel; }
    Tv2dDimLine& GetBuilder() { return *fBuilder; }
    void AddPointXY(double x, double y);
    // The chain's line: y = value (bottom, top) or x = value (right, left).
    void SetPosition(double value);
    int GetPointCount() const;
    // Some segment's text is longer than the segment (text width plus text
    // height).
    bool TextOverflows(TprtPartView& view);
    void AddBounds(TprtPartView& view, TgeoBoundingBox2D& box);
    void Draw(TprtCutBrickView& view);

private:
    void Build(Tv2dList& list, TprtPartView& view);

    int fSide, fLevel;
    std::unique_ptr<Tv2dDimLine> fBuilder;
};

class TprtBrickDimensions
{
public:
    explicit TprtBrickDimensions(const TprtCutListOptions* options) : fOptions(options) {}

    void Clear() { fChains.clear(); }
    int Count() const { return int(fChains.size()); }
    TprtBrickDimension* Get(int index) const
    {
        return index >= 0 && index < Count() ? fChains[size_t(index)].get() : nullptr;
    }
    TprtBrickDimension* Find(int side, int level) const;
    TprtBrickDimension& GetOrAdd(int side, int level);
    void AddPointXY(int side, int level, double x, double y) { GetOrAdd(side, level).AddPointXY(x, y); }
    // Sorted by level; each side's chains placed outwards from the box.
    void Layout(TprtPartView& view, const TgeoBoundingBox2D& box);
    // Chains of that side and level with fewer than 2 or than minimum points
    // go.
    void Prune(int side, int level, int minimum);
    std::unique_ptr<TgeoBoundingBox2D> GetBounds(TprtPartView& view);
    void Draw(TprtCutBrickView& view);

private:
    const TprtCutListOptions* fOptions;
    std::vector<std::unique_ptr<TprtBrickDimension>> fChains;
};

class TprtBrickPainter
{
public:
    explicit TprtBrickPainter(const TprtCutListOptions* options);
    ~TprtBrickPainter();
    TprtBrickPainter(const TprtBrickPainter&) = delete;
    TprtBrickPainter& operator=(const TprtBrickPainter&) = delete;

    void Setup(TsgmBrick& brick, int count);
    void Paint(TprtCutBrickView& view);
    std::unique_ptr<TprtCutBrickCaption> CreateCaption(Tv2dCanvas& canvas) const;

    TsgmBrickProjection& GetProjection() { return *fProjection; }
    TprtBrickDimensions& GetLateralDims() { return fLateral; }
    TprtBrickDimensions& GetLidDims() { return fLid; }
    // Collect the chains of the projections as they stand (exposed for the
    // tests of the chains).
    void CollectLateralDims();
    void CollectLidDims();

private:
    // One arrangement of the projections with their chains; beside, the top
    // view keeps left of it the room its chains and angles took in the first
    // arrangement. Answers that room.
    double PaintArranged(TprtCutBrickView& view, bool beside, double lidLeftRoom);
    // The box a projection's chains go round: the brick's outline and,
    // where it is drawn, the uncut material's.
    TgeoBoundingBox2D Drawn(const TsgmBrickFaces& faces) const;
    void DrawFaces(TprtCutBrickView& view);
    // Adds the angle dimensions of the front and the top view; answers
    // what they take in each.
    void AddAngleDims(TprtCutBrickView& view, TgeoBoundingBox2D (&taken)[2]);
    void AddSlantDims(TprtCutBrickView& view);

    const TprtCutListOptions* fOptions;
    TsgmBrick* fBrick = nullptr;
    int fCount = 0;
    bool fCutPosition = false;
    std::unique_ptr<TsgmBrickProjection> fProjection;
    TprtBrickDimensions fLateral, fLid;
};

// The crayons of cut brick drawings.
void RegisterCutViewCrayons();

// The text of a brick without material in the database.
extern const char* const prtNoMaterialText;

} // namespace sy
