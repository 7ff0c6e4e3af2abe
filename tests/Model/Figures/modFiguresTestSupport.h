/*
 * Gives figure tests a probe whose calls leave a trace: moving, scaling and turning act on the one
 * point P, and scalings and paint calls are also logged in vectors that a test can inspect.
 * RegisterTestPoint has to run before a stream with such a point is read or written, since it
 * hands reader, writer and class factory to their registries. BlocksAt then cuts chosen blocks out
 * of a finished stream, to be compared with bytes built by hand.
 */
#pragma once
// A figure of the tests' own (a point) with its record "TestPoint" 1.0 below
// "modFig2D", and the blocks of one object at chosen class levels of a
// written stream, for byte comparisons.

#include "Geometry2D/geoLine2D.h"
#include "Geometry2D/geoPoint2D.h"
#include "Geometry2D/geoTransform2D.h"
#include "Model/Figures/modBlocks2D.h"
#include "Model/Figures/modFigures2D.h"
#include "Persistence/spBlocks.h"
#include "Persistence/spWriter.h"
#include "Root/wSpatial.h"
#include "Views/visCrayonChoices.h"
#include "syBlockBytes.h"

#include <cmath>
#include <set>
#include <vector>

namespace sy::test
{

class TTestPoint : public TmodFigure2D
{
    SY_CLASS(TTestPoint, TmodFigure2D)
public:
    void GetTypeName(std::string& text) override { text = "Punkt"; }
    void GetDefaultLayer(std::string& text) override { text = "Punkte"; }
    void Initialize() override
    {
        TmodFigure2D::Initialize();
        SetCrayon(std::make_unique<TvisMultiCrayon>(this));
    }
    void Translate(double dx, double dy) override
    {
        P.X += dx;
        P.Y += dy;
    }
    void ScaleXY(double sx, double sy) override
    {
        P.X *= sx;
        P.Y *= sy;
        // Logged as well as applied, so a test can tell one call with (4, 4) from two calls with
        // (2, 2), which leave the same P.
        Scales.emplace_back(sx, sy);
    }
    void Rotate(const TgeoPoint2D* centre, double angle) override
    {
        // A null centre means the origin. The offsets are taken before P changes, because the Y
        // line would otherwise use the X already turned. With P (1, 0), no centre and a quarter
        // turn, P becomes (0, 1).
        const double cx = centre ? centre->X : 0, cy = centre ? centre->Y : 0;
        const double dx = P.X - cx, dy = P.Y - cy;
        P.X = cx + dx * std::cos(angle) - dy * std::sin(angle);
        P.Y = cy + dx * std::sin(angle) + dy * std::cos(angle);
    }
    void MirrorAtPoint(double x, double y) override
    {
        // The given point is the midpoint between old and new position: P.X 1 mirrored at x 3
        // gives 5.
        P.X = 2 * x - P.X;
        P.Y = 2 * y - P.Y;
    }
    void MirrorAtLine(const TgeoLine2D&) override {}
    void Transform(const TgeoTransform2D& t) override { t.TransformPoint(P.X, P.Y); }
    void PaintFigure(Tv2dViewManager&, TObject* owner) override { PaintedFor.push_back(owner); }
    void AddSpatialEntries(TwSpatialObjectLocation& location, TwVisual* owner) override
    {
        AddSpatialPoint(location, owner ? owner : this, P);
    }
    void AssignFrom(TwObject* source) override
    {
        TmodFigure2D::AssignFrom(source);
        // A source of another class passes on only the base's part. Scales and PaintedFor belong
        // to this instance and are not copied.
        if (auto* p = dynamic_cast<TTestPoint*>(source))
            P = p->P;
    }

    TgeoPoint2D P;
    std::vector<std::pair<double, double>> Scales;
    std::vector<TObject*> PaintedFor;
};

class TTestPointReader : public TmodFigure2DReader
{
    SY_CLASS(TTestPointReader, TmodFigure2DReader)
public:
    TTestPointReader() : TmodFigure2DReader(TTestPoint::StaticClass(), "TestPoint", 1, 0) {}
    bool ReadData(TspDataBlock& block, TObject* object) override
    {
        auto* p = static_cast<TTestPoint*>(object);
        // X comes first, as Write emits it. The chain stops at the first failure, so a foreign tag
        // leaves P untouched.
        return block.GetTag() == 0x10000000 && block.ReadDouble(p->P.X) && block.ReadDouble(p->P.Y);
    }
};

class TTestPointWriter : public TmodFigure2DWriter
{
    SY_CLASS(TTestPointWriter, TmodFigure2DWriter)
public:
    TTestPointWriter() : TmodFigure2DWriter(TTestPoint::StaticClass(), "TestPoint", 1, 0) {}
    void Write(TObject* object) override
    {
        auto* p = static_cast<TTestPoint*>(object);
        BlockWriter->WriteDouble(0x10000000, p->P.X, IspFieldWriter::DefaultX);
        BlockWriter->WriteDouble(0x10000000, p->P.Y, IspFieldWriter::DefaultX);
    }
};

inline void RegisterTestPoint(TspFilerHierarchy& hierarchy)
{
    hierarchy.RegisterReader(std::make_unique<TTestPointReader>());
    hierarchy.RegisterWriter(std::make_unique<TTestPointWriter>());
    TwClassFactories::Register<TTestPoint>();
}

// The raw blocks of one object at the given class levels, in stream order.
inline std::vector<uint8_t> BlocksAt(const std::vector<uint8_t>& stream, uint32_t id, std::set<int32_t> levels)
{
    std::vector<uint8_t> out;
    for (const TBlockHeader& h : BlockHeaders(stream))
    {
        if (h.Id != id || h.Type == 0 || !levels.count(h.Level))
            continue;
        uint32_t size = 0;
        // The size stands 4 bytes into the header and does not count the header's 8 bytes: a block
        // at offset 100 with size 16 spans bytes 100 to 123.
        std::memcpy(&size, stream.data() + h.Offset + 4, 4);
        out.insert(out.end(), stream.begin() + static_cast<std::ptrdiff_t>(h.Offset),
                   stream.begin() + static_cast<std::ptrdiff_t>(h.Offset + 8 + size));
    }
    return out;
}

} // namespace sy::test
