// Stored forms of the geometry values inside a data block: the writers are
// checked field by field (tag, type, X = 15), the readers against byte
// vectors laid out by hand (int32 and IEEE doubles, little-endian).

#include "Geometry2D/geoBoundingBox2D.h"
#include "Geometry2D/geoCircle2D.h"
#include "Geometry2D/geoPolyLoops2D.h"
#include "Persistence/spBlocks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <variant>
#include <vector>

using namespace sy;

namespace
{

// Records every field write; doubles and integers only (all the geometry needs).
class TRecorder final : public IspFieldWriter
{
public:
    TRecorder() = default;
    virtual ~TRecorder() = default;
    struct Field
    {
        uint32_t Tag;
        std::variant<int32_t, double> Value;
        int32_t X;
    };
    // Every accepted write adds one entry here and the same value's raw bytes to Bytes, so a test
    // can check the fields one by one and then feed Bytes to a reader through Block.
    std::vector<Field> Fields;
    std::vector<uint8_t> Bytes;

    void WriteByte(uint32_t, uint8_t, int32_t) override { ADD_FAILURE() << "unexpected byte"; }
    void WriteBoolean(uint32_t, bool, int32_t) override { ADD_FAILURE() << "unexpected Boolean"; }
    void WriteInteger(uint32_t tag, int32_t value, int32_t x) override
    {
        Fields.push_back({tag, value, x});
        // Copies the value as it lies in memory, so Bytes agrees with the layout built by TBytes
        // only on a little-endian machine.
        Append(&value, 4);
    }
    void WriteCardinal(uint32_t, uint32_t, int32_t) override { ADD_FAILURE() << "unexpected cardinal"; }
    void WriteDouble(uint32_t tag, double value, int32_t x) override
    {
        Fields.push_back({tag, value, x});
        Append(&value, 8);
    }
    void WriteExtended(uint32_t, long double, int32_t) override { ADD_FAILURE() << "unexpected extended"; }
    void WriteEightBytes(uint32_t, uint64_t, int32_t) override { ADD_FAILURE() << "unexpected eight bytes"; }
    void WriteString(uint32_t, const std::string&, int32_t) override { ADD_FAILURE() << "unexpected string"; }

private:
    void Append(const void* p, size_t n)
    {
        auto* b = static_cast<const uint8_t*>(p);
        Bytes.insert(Bytes.end(), b, b + n);
    }
};

// Builds stored data by chained calls. The chain ends in Data of a temporary, which lives to the
// end of the full expression: long enough for Block to copy it.
struct TBytes
{
    std::vector<uint8_t> Data;
    TBytes& I(int32_t v)
    {
        // Lowest byte first: 258 becomes 02 01 00 00. The cast to unsigned makes the shift well
        // defined for negative values, and -1 becomes four FF bytes.
        for (int k = 0; k < 4; ++k)
            Data.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * k)));
        return *this;
    }
    TBytes& D(double v)
    {
        uint64_t u;
        std::memcpy(&u, &v, 8);
        for (int k = 0; k < 8; ++k)
            Data.push_back(static_cast<uint8_t>(u >> (8 * k)));
        return *this;
    }
    TBytes& Cut(size_t n)
    {
        Data.resize(Data.size() - n);
        return *this;
    }
};

// The block comes back rewound, because the write leaves the position behind the data and a reader
// must begin at the first byte. In calls such as ReadData(*Block(...)) the temporary owner keeps
// the block alive until the read has returned.
std::unique_ptr<TspDataBlock> Block(const std::vector<uint8_t>& bytes)
{
    auto b = std::make_unique<TspDataBlock>(1, 7, 0);
    b->WritableData().WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
    b->Rewind();
    return b;
}

void ExpectFields(const TRecorder& r, uint32_t tag, const std::vector<std::variant<int32_t, double>>& values)
{
    // Guards the indexing below. A failure leaves only this helper, and the calling test goes on.
    ASSERT_EQ(r.Fields.size(), values.size());
    for (size_t i = 0; i < values.size(); ++i)
    {
        EXPECT_EQ(r.Fields[i].Tag, tag) << "field " << i;
        EXPECT_EQ(r.Fields[i].X, 15) << "field " << i;
        // Variants are equal only if they hold the same alternative, so an integer field must be
        // listed as int32_t(2); 2.0 would not match it.
        EXPECT_EQ(r.Fields[i].Value, values[i]) << "field " << i;
    }
}

} // namespace

TEST(geoStoredForms, PointAndPointList)
{
    TRecorder w;
    TgeoPoint2D(1.5, -2).WriteData(9, w);
    ExpectFields(w, 9, {1.5, -2.0});

    TgeoPoint2D p;
    auto b = Block(TBytes().D(3.25).D(4).Data);
    ASSERT_TRUE(p.ReadData(*b));
    EXPECT_EQ(p.X, 3.25);
    EXPECT_EQ(p.Y, 4);

    TgeoPointList2D l;
    // The count promises two points but only eight bytes follow. The list keeps the half-read
    // point with Y at 0, whereas the polygon reader drops such a vertex.
    auto cut = Block(TBytes().I(2).D(7).Data); // data ends after the first X
    EXPECT_FALSE(l.ReadData(*cut));
    ASSERT_EQ(l.GetCount(), 1);
    EXPECT_EQ(l.GetPoint(0)->X, 7);
    EXPECT_EQ(l.GetPoint(0)->Y, 0);

    auto full = Block(TBytes().I(2).D(1).D(2).D(3).D(4).Data);
    // Reading replaces the contents: the point left by the cut data is gone, and the count is 2,
    // not 3.
    ASSERT_TRUE(l.ReadData(*full));
    ASSERT_EQ(l.GetCount(), 2);
    EXPECT_EQ(l.GetPoint(1)->Y, 4);
    EXPECT_EQ(l.GetPoint(1)->Tag, -1);
    TRecorder lw;
    l.WriteData(3, lw);
    ExpectFields(lw, 3, {int32_t(2), 1.0, 2.0, 3.0, 4.0});

    // Not even the count can be read here. The read fails, but the two earlier points have been
    // cleared all the same.
    auto none = Block({});
    EXPECT_FALSE(l.ReadData(*none));
    EXPECT_TRUE(l.IsEmpty());
}

TEST(geoStoredForms, PolygonKeepsCompleteVerticesAndMark)
{
    auto p = TgeoPolygon2D::CreateRect(0, 0, 2, 1);
    p->Mark = -1;
    // A tag other than -1, so that the check after reading shows that vertex tags are not stored.
    p->SetPointTag(0, 5);
    TRecorder w;
    p->WriteData(4, w);
    // Mark comes first, then the vertex count, then X and Y of each vertex.
    ExpectFields(w, 4, {int32_t(-1), int32_t(4), 0.0, 0.0, 2.0, 0.0, 2.0, 1.0, 0.0, 1.0});

    TgeoPolygon2D r;
    r.Orientation = 1;
    ASSERT_TRUE(r.ReadData(*Block(w.Bytes)));
    // Holds with tolerance 0 although vertex 0 has tag 5 in p and -1 in r, so the comparison does
    // not look at tags.
    EXPECT_TRUE(r.IsEqualPolygon(*p, 0));
    EXPECT_EQ(r.Mark, -1);
    EXPECT_EQ(r.Orientation, 1); // not stored: kept
    EXPECT_EQ(r.GetPointTag(0), -1);

    TgeoPolygon2D cut;
    EXPECT_FALSE(cut.ReadData(*Block(TBytes().I(1).I(3).D(1).D(2).D(3).Data)));
    ASSERT_EQ(cut.GetCount(), 1); // the half-read second vertex is not kept
    EXPECT_EQ(cut.Vertex(0).Y, 2);
    TgeoPolygon2D noCount;
    // The single integer is taken as Mark, which leaves nothing for the count.
    EXPECT_FALSE(noCount.ReadData(*Block(TBytes().I(1).Data)));
}

TEST(geoStoredForms, LoopsStopAfterTheFirstBrokenLoop)
{
    // Three loops are announced. Each has its own Mark and vertex count before the coordinates;
    // the second has (5, 5) and an X without a Y, and the third has no data.
    auto bytes = TBytes()
                     .I(3)
                     .I(0)
                     .I(1)
                     .D(1)
                     .D(1) // loop 1
                     .I(0)
                     .I(2)
                     .D(5)
                     .D(5)
                     .D(6) // loop 2 cut short
                     .Data;
    TgeoPolyLoops2D l;
    EXPECT_FALSE(l.ReadData(*Block(bytes)));
    // The broken loop stays in the list with its one complete vertex, and no third loop is begun.
    ASSERT_EQ(l.GetCount(), 2);
    EXPECT_EQ(l.GetLoop(1)->GetCount(), 1);

    TgeoPolyLoops2D src;
    src.AddLoop(TgeoPolygon2D::CreateRect(0, 0, 1, 1), 1e-6);
    src.AddLoop(TgeoPolygon2D::CreateRect(3, 3, 4, 5), 1e-6);
    TRecorder w;
    src.WriteData(2, w);
    // One loop count, then for each loop Mark, vertex count and four vertices of two doubles: 1 +
    // 2 * 10 = 21 fields.
    EXPECT_EQ(w.Fields.size(), 1u + 2 * (2 + 8));
    TgeoPolyLoops2D back;
    ASSERT_TRUE(back.ReadData(*Block(w.Bytes)));
    EXPECT_TRUE(back.IsEqual(src, 0));
}

TEST(geoStoredForms, LinesCirclesArcsBoxes)
{
    TRecorder w;
    TgeoRay2D(-1, 1, 2, 3, 4).WriteData(1, w);
    // Only the four coordinates are written; the leading -1 given to the constructor is not among
    // the fields.
    ExpectFields(w, 1, {1.0, 2.0, 3.0, 4.0});
    TgeoLine2D l;
    EXPECT_FALSE(l.ReadData(*Block(TBytes().D(1).D(2).D(3).Data)));
    EXPECT_EQ(l.P2.X, 3); // read before the failure

    TRecorder cw;
    TgeoCircle2D(1, 2, 3).WriteData(6, cw);
    ExpectFields(cw, 6, {1.0, 2.0, 3.0});

    TgeoArc2D a;
    a.Set(1, 1, 2, 3 * geoHalfPi, geoHalfPi);
    TRecorder aw;
    a.WriteData(8, aw);
    ASSERT_EQ(aw.Fields.size(), 5u);
    // Field 3 is the start angle, after the centre and the radius. Set has normalised it: 3/2 pi -
    // 2 pi = -1/2 pi.
    EXPECT_NEAR(std::get<double>(aw.Fields[3].Value), -geoHalfPi, 1e-15);
    TgeoArc2D b;
    // Asking for the start point before the read fills the cache. If ReadData did not drop it, the
    // later call would still give X = 0 instead of cos 5, about 0.284.
    const TgeoPoint2D& before = b.GetStartPoint();
    EXPECT_EQ(before.X, 0);
    // Angles are taken as stored, without normalising.
    ASSERT_TRUE(b.ReadData(*Block(TBytes().D(0).D(0).D(1).D(5).D(1).Data)));
    EXPECT_EQ(b.GetStartAngle(), 5);
    EXPECT_NEAR(b.GetStartPoint().X, std::cos(5.0), 1e-15); // the cache was dropped

    TgeoBoundingBox2D box;
    EXPECT_FALSE(box.ReadData(*Block(TBytes().D(1).D(2).Data)));
    // A failed read does not leave the box invalid, so the caller must go by the return value and
    // not by Valid.
    EXPECT_TRUE(box.Valid);
    ASSERT_TRUE(box.ReadData(*Block(TBytes().D(1).D(2).D(3).D(4).Data)));
    EXPECT_TRUE(box.SameBounds(1, 2, 3, 4, 1e-12));
    TRecorder bw;
    box.WriteData(5, bw);
    ExpectFields(bw, 5, {1.0, 2.0, 3.0, 4.0});
}

TEST(geoStoredForms, TransformAndSystem)
{
    TgeoTransform2D t;
    // Rotating first keeps the translation unrotated, which is why element 2 below is exactly 3.
    t.Rotate(0.5);
    t.Translate(3, 4);
    TRecorder w;
    t.WriteData(2, w);
    ASSERT_EQ(w.Fields.size(), 9u);
    EXPECT_EQ(std::get<double>(w.Fields[2].Value), 3); // row 0, column 2
    TgeoTransform2D r;
    ASSERT_TRUE(r.ReadData(*Block(w.Bytes)));
    EXPECT_EQ(r.M, t.M);
    TgeoTransform2D part;
    // Only the first two elements of row 0 are present; the others keep the identity of a new
    // transform, hence the 1 at [1][1].
    EXPECT_FALSE(part.ReadData(*Block(TBytes().D(2).D(0).Data)));
    EXPECT_EQ(part.M[0][0], 2); // elements read before the failure stay
    EXPECT_EQ(part.M[1][1], 1);

    TgeoSystem2D s;
    s.SetOriginAndAngle(1, 2, geoHalfPi);
    TRecorder sw;
    s.WriteData(3, sw);
    ASSERT_EQ(sw.Fields.size(), 6u);
    TgeoSystem2D s2;
    // The axes come back from the stored doubles themselves, so the comparisons need no tolerance.
    ASSERT_TRUE(s2.ReadData(*Block(sw.Bytes)));
    EXPECT_EQ(s2.Origin.Y, 2);
    EXPECT_EQ(s2.Axis2.X, s.Axis2.X);
}
