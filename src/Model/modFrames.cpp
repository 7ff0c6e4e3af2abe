/*
 * Keeps a drawing frame's rectangle, text and depiction name, and carries them to and from
 * "wFrame" records. Writer and reader share one field order, grouped under two tags, and pass
 * every coordinate through the two length functions. A frame is enrolled with the frame depictions
 * from construction to destruction. RegisterFrames hands the reader, the writer and the class
 * factory to their registries.
 */
#include "Model/modFrames.h"

#include "Model/modFramePainter.h"

#include "Persistence/spBlocks.h"
#include "Persistence/spWriter.h"
#include "Root/wSpatial.h"
#include "Utils/utlAssert.h"

#include <cmath>
#include <limits>

namespace sy
{

TFrame::TFrame() : fRect(std::make_unique<TgeoBoundingBox2D>()), fDepiction("Standard")
{
    TFrameDepictions::AddFrame(this);
}

TFrame::~TFrame()
{
    TFrameDepictions::RemoveFrame(this);
}

// Copies the rectangle by value into this frame's own box, so the two frames stay independent. A
// source of another class contributes its base part alone.
void TFrame::AssignFrom(TwObject* source)
{
    TwVisual::AssignFrom(source);
    if (auto* other = dynamic_cast<TFrame*>(source))
    {
        *fRect = *other->fRect;
        fText = other->fText;
        fDepiction = other->fDepiction;
    }
}

TObject* TFrame::QueryFacet(int kind, TObject*)
{
    return kind == 1 || kind == 5 || kind == 10 || kind == 16 ? this : nullptr;
}

void TFrame::Translate(double dx, double dy)
{
    // EndChange has to follow on both paths; without the catch an exception would leave the change
    // open.
    BeginChange(0);
    try
    {
        fRect->Translate(dx, dy);
    }
    catch (...)
    {
        EndChange();
        throw;
    }
    EndChange();
}

// Walks the corners from the lower left along MinY, then back along MaxY. The caller owns the
// polygon.
std::unique_ptr<TgeoPolygon2D> TFrame::GetPolygon() const
{
    auto polygon = TgeoPolygon2D::Create();
    polygon->AddPoint(fRect->MinX, fRect->MinY, 0);
    polygon->AddPoint(fRect->MaxX, fRect->MinY, 0);
    polygon->AddPoint(fRect->MaxX, fRect->MaxY, 0);
    polygon->AddPoint(fRect->MinX, fRect->MaxY, 0);
    return polygon;
}

// The null test matters for a frame without an owner, where null would equal null.
void TFrame::AddSpatialEntries(TwSpatialObjectLocation& location, TwVisual* container)
{
    if (container && container == GetOwner())
        AddSpatialPolygon(location, this, *GetPolygon());
}

// 1.23456 m gives 12345.6 and is stored as 12346. Values beyond the integer range are held at its
// ends.
int32_t FrameLengthToStored(double metres)
{
    const double r = std::nearbyint(metres * 10000);
    // The negated comparison also catches NaN, which gives the minimum instead of reaching the
    // cast.
    if (!(r > std::numeric_limits<int32_t>::min()))
        return std::numeric_limits<int32_t>::min();
    if (!(r < std::numeric_limits<int32_t>::max()))
        return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(r);
}

double FrameLengthFromStored(int32_t stored)
{
    return stored * 1e-4;
}

TFrameReader::TFrameReader() : TwVisualReader(TFrame::StaticClass(), "wFrame", 1, 0) {}

// Handles one block per call and tells the two kinds apart by tag. An unknown tag or a failed read
// answers false.
bool TFrameReader::ReadData(TspDataBlock& block, TObject* object)
{
    auto* frame = dynamic_cast<TFrame*>(object);
    SY_ASSERT(frame, "Assertion fehlgeschlagen");
    if (block.GetTag() == kFrameTextTag)
    {
        // The writer puts an empty string before the text, so the first one is read just to reach
        // the second.
        std::string ignored, text;
        if (!block.ReadString(ignored) || !block.ReadString(text))
            return false;
        frame->SetText(text);
        return true;
    }
    if (block.GetTag() == kFrameRectTag)
    {
        std::string depiction;
        int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        if (!block.ReadString(depiction))
            return false;
        frame->SetDepiction(depiction);
        if (!block.ReadInteger(x1) || !block.ReadInteger(y1) || !block.ReadInteger(x2) ||
            !block.ReadInteger(y2))
            return false;
        frame->SetRect(FrameLengthFromStored(x1), FrameLengthFromStored(y1), FrameLengthFromStored(x2),
                       FrameLengthFromStored(y2));
        return true;
    }
    return false;
}

TFrameWriter::TFrameWriter() : TwVisualWriter(TFrame::StaticClass(), "wFrame", 1, 0) {}

// The order of fields under each tag is the record format; a change here needs the same change in
// ReadData.
void TFrameWriter::Write(TObject* object)
{
    auto* frame = dynamic_cast<TFrame*>(object);
    SY_ASSERT(frame, "Assertion fehlgeschlagen");
    const int32_t x = IspFieldWriter::DefaultX;
    BlockWriter->WriteString(kFrameTextTag, "", x);
    BlockWriter->WriteString(kFrameTextTag, frame->Text(), x);
    BlockWriter->WriteString(kFrameRectTag, frame->Depiction(), x);
    const TgeoBoundingBox2D& r = frame->Rect();
    BlockWriter->WriteInteger(kFrameRectTag, FrameLengthToStored(r.MinX), x);
    BlockWriter->WriteInteger(kFrameRectTag, FrameLengthToStored(r.MinY), x);
    BlockWriter->WriteInteger(kFrameRectTag, FrameLengthToStored(r.MaxX), x);
    BlockWriter->WriteInteger(kFrameRectTag, FrameLengthToStored(r.MaxY), x);
}

void RegisterFrames(TspFilerHierarchy& hierarchy)
{
    hierarchy.RegisterReader(std::make_unique<TFrameReader>());
    hierarchy.RegisterWriter(std::make_unique<TFrameWriter>());
    TwClassFactories::Register<TFrame>();
}

} // namespace sy
