/*
 * Turns boxed values and bitmaps into data block fields and back. A boxed value becomes a flat run
 * of fields under one tag, its kind code first and its content after, and tuples recurse in both
 * directions. The writing and reading halves must agree on codes, field order and field types,
 * because a value's fields are told apart by position alone. The bitmap filers pair up the same
 * way, with a byte count ahead of the raw picture. Failed reads come back as none or false, and
 * only a wrong object class trips an assertion.
 */
#include "Persistence/spBoxed.h"

#include "Persistence/spBitmap.h"
#include "Persistence/spWriter.h"

namespace sy
{

namespace
{

// Reads one value at the cursor and calls itself for tuple elements; depth is the number of tuples
// around this value. None at any level makes the levels above give up too.
std::unique_ptr<TBoxed> ReadValue(IspDataBlockReader& r, int depth)
{
    int32_t kind = 0;
    if (!r.ReadInteger(kind))
        return nullptr;
    switch (kind)
    {
    case 0:
    {
        // Left unset on purpose here and in the cases below: the value is used only after its read
        // has returned true.
        int32_t v;
        return r.ReadInteger(v) ? BoxInteger(v) : nullptr;
    }
    case 1:
    {
        double v;
        return r.ReadDouble(v) ? BoxDouble(v) : nullptr;
    }
    case 2:
    {
        std::string v;
        return r.ReadString(v) ? BoxString(std::move(v)) : nullptr;
    }
    case 3:
    {
        uint32_t v;
        return r.ReadCardinal(v) ? std::make_unique<TBoxedCardinal>(v) : nullptr;
    }
    case 4:
    {
        bool v;
        return r.ReadBoolean(v) ? BoxBoolean(v) : nullptr;
    }
    case 5:
    {
        int32_t v;
        if (!r.ReadInteger(v))
            return nullptr;
        // Only the sign counts, so 5 reads as True and -3 as False.
        return BoxLogical(v > 0 ? TLogical::True : v < 0 ? TLogical::False : TLogical::Undefined);
    }
    case 6:
    {
        int32_t count = 0, index = 0;
        if (!r.ReadInteger(count) || !r.ReadInteger(index))
            return nullptr;
        // no memory is reserved for the count: each pair must be read
        std::vector<TBoxedEnumEntry> entries;
        for (int32_t i = 0; i < count; ++i)
        {
            TBoxedEnumEntry e;
            if (!r.ReadString(e.Name) || !r.ReadString(e.Caption))
                return nullptr;
            entries.push_back(std::move(e));
        }
        return TBoxedEnumeration::FromEntries(std::move(entries), index);
    }
    case 7:
    {
        int32_t count = 0;
        // a damaged block must not nest tuples until the stack runs out
        if (!r.ReadInteger(count) || depth >= kMaxBoxedDepth)
            return nullptr;
        // The outermost value has depth 0, so tuples open at depths 0 to 63; one at depth 64 is
        // refused, while a plain value there is still read.
        auto tuple = std::make_unique<TBoxedTuple>();
        for (int32_t i = 0; i < count; ++i)
        {
            std::unique_ptr<TBoxed> element = ReadValue(r, depth + 1);
            // After a failed element the start of the next one is unknown, so the elements read so
            // far are dropped with the tuple.
            if (!element)
                return nullptr;
            tuple->AddElement(std::move(element));
        }
        return tuple;
    }
    default:
        return nullptr;
    }
}
} // namespace

// Any change to a branch needs the same change in the matching case of ReadValue.
void WriteBoxedValue(uint32_t tag, const TBoxed* value, IspFieldWriter& w)
{
    if (!value)
    {
        // ReadValue has no case for -1 and answers it with none, having consumed just this one
        // field.
        w.WriteInteger(tag, -1, kFieldX);
        return;
    }
    if (const TBoxedInteger* v = value->AsInteger())
    {
        w.WriteInteger(tag, 0, kFieldX);
        w.WriteInteger(tag, v->Value(), kFieldX);
    }
    else if (const TBoxedDouble* v = value->AsDouble())
    {
        w.WriteInteger(tag, 1, kFieldX);
        w.WriteDouble(tag, v->Value(), kFieldX);
    }
    else if (const TBoxedString* v = value->AsString())
    {
        w.WriteInteger(tag, 2, kFieldX);
        w.WriteString(tag, v->ToString(), kFieldX);
    }
    else if (const TBoxedCardinal* v = value->AsCardinal())
    {
        w.WriteInteger(tag, 3, kFieldX);
        w.WriteCardinal(tag, v->Value(), kFieldX);
    }
    else if (const TBoxedBoolean* v = value->AsBoolean())
    {
        w.WriteInteger(tag, 4, kFieldX);
        w.WriteBoolean(tag, v->Value(), kFieldX);
    }
    else if (const TBoxedLogical* v = value->AsLogical())
    {
        w.WriteInteger(tag, 5, kFieldX);
        w.WriteInteger(tag,
                       v->Value() == TLogical::True    ? 1
                       : v->Value() == TLogical::False ? -1
                                                       : 0,
                       kFieldX);
    }
    else if (const TBoxedEnumeration* v = value->AsEnumeration())
    {
        w.WriteInteger(tag, 6, kFieldX);
        w.WriteInteger(tag, static_cast<int32_t>(v->Entries().size()), kFieldX);
        // The index goes between the count and the pairs, where case 6 expects it.
        w.WriteInteger(tag, v->Index(), kFieldX);
        for (const TBoxedEnumEntry& e : v->Entries())
        {
            w.WriteString(tag, e.Name, kFieldX);
            w.WriteString(tag, e.Caption, kFieldX);
        }
    }
    else if (const TBoxedTuple* v = value->AsTuple())
    {
        w.WriteInteger(tag, 7, kFieldX);
        w.WriteInteger(tag, v->Count(), kFieldX);
        // Each element carries its own kind code, so a tuple may mix kinds: (7, "a") is written as
        // 7, 2, 0, 7, 2, "a".
        for (int i = 0; i < v->Count(); ++i)
            WriteBoxedValue(tag, v->GetElement(i), w);
    }
    else
        w.WriteInteger(tag, -1, kFieldX);
}

std::unique_ptr<TBoxed> ReadBoxedValue(IspDataBlockReader& reader)
{
    return ReadValue(reader, 0);
}

// ---------------------------------------------------------------------------

TspBitmapReader::TspBitmapReader() : TspObjectReader(TspBitmap::StaticClass(), "bmp", 1, 0) {}

std::unique_ptr<TObject> TspBitmapReader::CreateInstance(const TspClassBlock& block)
{
    if (block.Signature != "bmp")
        return nullptr;
    return std::make_unique<TspBitmap>();
}

// Returns false for a foreign tag before reading anything from the block.
bool TspBitmapReader::ReadData(TspDataBlock& block, TObject* object)
{
    auto* bitmap = dynamic_cast<TspBitmap*>(object);
    SY_ASSERT(bitmap != nullptr, "PRE: TspBitmapReader.ReadData: object is no bitmap");
    if (block.GetTag() != kBitmapTag)
        return false;
    int32_t count = 0;
    // With 100 bytes left after this field, a count of 100 passes and 101 is refused.
    if (!block.ReadInteger(count))
        return false;
    // the count is checked against the bytes left before memory is taken
    if (count < 0 || count > block.DataSize() - block.Consumed())
        return false;
    // an empty picture is written as zero bytes (a user without a photo):
    // the new bitmap stays empty
    if (count == 0)
        return true;
    // The bytes are collected here first, so a failed read leaves the bitmap as it was.
    std::vector<uint8_t> bytes(static_cast<size_t>(count));
    if (count > 0 && !block.ReadBuffer(bytes.data(), count))
        return false;
    bitmap->LoadFromBmp(std::move(bytes));
    return true;
}

TspBitmapWriter::TspBitmapWriter() : TspObjectWriter(TspBitmap::StaticClass(), "bmp", 1, 0) {}

void TspBitmapWriter::Write(TObject* object)
{
    const auto* bitmap = dynamic_cast<const TspBitmap*>(object);
    SY_ASSERT(bitmap != nullptr, "PRE: TspBitmapWriter.Write: object is no bitmap");
    const std::vector<uint8_t>& bytes = bitmap->SaveToBmp();
    // The count must precede the bytes, since ReadData sizes its buffer from it; an empty picture
    // gives 0, which ReadData accepts.
    BlockWriter->WriteInteger(kBitmapTag, static_cast<int32_t>(bytes.size()), IspFieldWriter::DefaultX);
    BlockWriter->WriteBuffer(kBitmapTag, bytes.data(), IspFieldWriter::DefaultX,
                             static_cast<int32_t>(bytes.size()));
}

} // namespace sy
