#pragma once
// The base of objects that offer interfaces but whose life is decided by an
// owner (in-memory blocks, block writers, geometry values, mementoes), and
// the two interfaces through which stored forms of values are read from and
// written into a data block.
//
// Reading a sub-record (a point, a time stamp, a boxed value, a geometry
// value) takes an IspDataBlockReader: every typed read answers false instead
// of raising, and a false read leaves the value untouched. Writing one takes
// an IspFieldWriter: the tag names the data block of the current object and
// class level that receives the value (values of one tag form one block, in
// call order); every caller passes X = 15 as the last argument, which has no
// place in the format.

#include "Utils/utlRtti.h"

#include <cstdint>
#include <string>

namespace sy
{

// Identifier {CB52DC52-98A1-4C6E-A1A4-EE2CCFF9F541}.
class IspDataBlockReader
{
public:
    static constexpr const char* IID = "{CB52DC52-98A1-4C6E-A1A4-EE2CCFF9F541}";

    virtual bool ReadByte(uint8_t& value) = 0;
    virtual bool ReadBoolean(bool& value) = 0;
    virtual bool ReadInteger(int32_t& value) = 0;
    virtual bool ReadCardinal(uint32_t& value) = 0;
    virtual bool ReadDouble(double& value) = 0;
    // x87 80-bit extended precision on the wire.
    virtual bool ReadExtended(long double& value) = 0;
    virtual bool ReadEightBytes(uint64_t& value) = 0;
    // Windows-1252 on the wire, UTF-8 here.
    virtual bool ReadString(std::string& value) = 0;
    virtual uint32_t GetTag() = 0;
    virtual bool Eof() = 0;
    virtual void Rewind() = 0;

protected:
    ~IspDataBlockReader() = default;
};

// Identifier {76EF5F0B-7943-4C1D-AE9E-261FF282D5BA}.
class IspFieldWriter
{
public:
    static constexpr const char* IID = "{76EF5F0B-7943-4C1D-AE9E-261FF282D5BA}";
    static constexpr int32_t DefaultX = 15;

    virtual void WriteByte(uint32_t tag, uint8_t value, int32_t x) = 0;
    virtual void WriteBoolean(uint32_t tag, bool value, int32_t x) = 0;
    virtual void WriteInteger(uint32_t tag, int32_t value, int32_t x) = 0;
    virtual void WriteCardinal(uint32_t tag, uint32_t value, int32_t x) = 0;
    virtual void WriteDouble(uint32_t tag, double value, int32_t x) = 0;
    virtual void WriteExtended(uint32_t tag, long double value, int32_t x) = 0;
    virtual void WriteEightBytes(uint32_t tag, uint64_t value, int32_t x) = 0;
    virtual void WriteString(uint32_t tag, const std::string& value, int32_t x) = 0;

protected:
    ~IspFieldWriter() = default;
};

// The x argument the filers pass with every field they write.
inline constexpr int32_t kFieldX = IspFieldWriter::DefaultX;

// Interface references handed out by such an object are borrowed: adding and
// releasing them changes nothing, and only the owner destroys the object.
class TspInterfacedBase : public TObject
{
    SY_CLASS(TspInterfacedBase, TObject)
public:
    // The query of the basic interface: succeeds for the interfaces the
    // object's class declares (its bases), otherwise fails and leaves the
    // result empty.
    template <class I> bool QueryInterface(I*& result) noexcept
    {
        result = dynamic_cast<I*>(this);
        return result != nullptr;
    }
    int32_t AddRef() noexcept { return 1; }
    int32_t Release() noexcept { return 1; }
};

} // namespace sy
