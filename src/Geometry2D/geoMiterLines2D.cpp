/*
 * Copies, limits and stores mitre lines, whose height range decides through Overlaps whether they
 * matter for a given part.
 */
#include "Geometry2D/geoMiterLines2D.h"

#include "Persistence/spInterfaced.h"

#include <algorithm>

namespace sy
{

std::unique_ptr<TgeoMiterLine2D> TgeoMiterLine2D::CreateCopy(const TgeoLine2D& source)
{
    auto line =
        std::make_unique<TgeoMiterLine2D>(source.Tag, source.P1.X, source.P1.Y, source.P2.X, source.P2.Y);
    // The constructor takes no Kind, so it is carried over by hand; Marked stays false.
    line->Kind = source.Kind;
    return line;
}

void TgeoMiterLine2D::SetRange(double a, double b)
{
    Upper = std::max(a, b);
    Lower = std::min(a, b);
}

// Note the order, high before low. With a range of 0 to 3, a part from 3.001 to 5 still overlaps,
// since 3.001 - 0.002 is below 3.
bool TgeoMiterLine2D::Overlaps(double high, double low, double) const
{
    return high + 0.002 > Lower && low - 0.002 < Upper;
}

void TgeoMiterLine2D::WriteData(int32_t key, IspFieldWriter& writer) const
{
    P1.WriteData(key, writer);
    P2.WriteData(key, writer);
    writer.WriteDouble(static_cast<uint32_t>(key), Lower, IspFieldWriter::DefaultX);
    writer.WriteDouble(static_cast<uint32_t>(key), Upper, IspFieldWriter::DefaultX);
}

// Reads in the order WriteData writes; the first failure stops it and leaves the later values
// unchanged.
bool TgeoMiterLine2D::ReadData(IspDataBlockReader& reader)
{
    return P1.ReadData(reader) && P2.ReadData(reader) && reader.ReadDouble(Lower) && reader.ReadDouble(Upper);
}

} // namespace sy
