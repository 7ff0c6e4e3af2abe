/*
 * Lets option entries be loaded, saved and streamed without a file. The store keeps each value as
 * text under its plain name, and the numeric readers parse what ReadString finds. The recorder and
 * DataBlockOf work in opposite directions on the same byte layout: one turns field writes into
 * bytes, the other turns payload bytes into a block, so a test can read a payload and compare what
 * is written back.
 */
#pragma once
// An in-memory configuration store, a recorder of option data and a data
// block made from hand-built payload bytes, for the crayon option tests.

#include "Options/optConfigFile.h"
#include "Options/optEntries.h"
#include "Persistence/spBlocks.h"
#include "Persistence/spInterfaced.h"
#include "Persistence/spStreams.h"
#include "syBlockBytes.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

namespace sy::test
{

// Sections have no effect here: opening, erasing or resetting one reports success and leaves
// Values as it is. Names from different sections therefore share one map.
class TMemoryStore : public ToptConfigFile
{
    SY_CLASS(TMemoryStore, ToptConfigFile)

public:
    TMemoryStore() : ToptConfigFile(ckUnspecified) {}
    // Public so that tests can plant a text before a load and look at the text after a save.
    std::map<std::string, std::string> Values;

    void WriteString(const std::string& name, const std::string& text) override { Values[name] = text; }
    void WriteInteger(const std::string& name, int32_t value) override
    {
        Values[name] = std::to_string(value);
    }
    // std::to_string writes six decimals, so 0.7 is kept as "0.700000".
    void WriteFloat(const std::string& name, double value) override { Values[name] = std::to_string(value); }
    void WriteBool(const std::string& name, bool value) override { Values[name] = value ? "1" : "0"; }
    void WriteCurrency(const std::string& name, int64_t value) override
    {
        Values[name] = std::to_string(value);
    }
    bool ReadString(const std::string& name, std::string& text) override
    {
        auto it = Values.find(name);
        // A missing name leaves the caller's text untouched, and the readers built on this one
        // leave their value untouched too.
        if (it == Values.end())
            return false;
        text = it->second;
        return true;
    }
    bool ReadInteger(const std::string& name, int32_t& value) override
    {
        std::string t;
        if (!ReadString(name, t))
            return false;
        // std::stoi throws on text that does not begin with a number; false is returned only for a
        // missing name.
        value = std::stoi(t);
        return true;
    }
    bool ReadFloat(const std::string& name, double& value) override
    {
        std::string t;
        if (!ReadString(name, t))
            return false;
        value = std::stod(t);
        return true;
    }
    bool ReadBool(const std::string& name, bool& value) override
    {
        std::string t;
        if (!ReadString(name, t))
            return false;
        // Only "1" reads as true. Any other text, "true" included, gives false but still counts as
        // found.
        value = t == "1";
        return true;
    }
    bool ReadCurrency(const std::string&, int64_t&) override { return false; }
    bool OpenSection(const std::string&) override { return true; }
    bool EraseSection(const std::string&) override { return true; }
    bool DeleteValue(const std::string& name) override { return Values.erase(name) > 0; }
    bool ResetSection(const std::string&) override { return true; }
    bool SectionExists(const std::string&) override { return true; }
};

// Records field writes with the block format's encodings (tags ignored).
class TFieldRecorder final : public IspFieldWriter
{
public:
    TFieldRecorder() = default;
    virtual ~TFieldRecorder() = default;
    void WriteByte(uint32_t, uint8_t value, int32_t) override { Out.U8(value); }
    void WriteBoolean(uint32_t, bool value, int32_t) override { Out.U8(value ? 1 : 0); }
    void WriteInteger(uint32_t, int32_t value, int32_t) override { Out.I32(value); }
    void WriteCardinal(uint32_t, uint32_t value, int32_t) override { Out.U32(value); }
    void WriteDouble(uint32_t, double value, int32_t) override { Out.F64(value); }
    void WriteExtended(uint32_t, long double, int32_t) override
    {
        ADD_FAILURE() << "no extended fields here";
    }
    // Copies the eight bytes as they lie in memory, with no conversion.
    void WriteEightBytes(uint32_t, uint64_t value, int32_t) override { Out.Raw(&value, 8); }
    void WriteString(uint32_t, const std::string& value, int32_t) override { Out.Str(value); }
    Bytes Out;
};

// Wraps the payload in a block, reads it back through a block stream and hands the caller a copy
// to own. Returns null when the stream yields another kind of block, so callers assert on the
// result first.
inline std::unique_ptr<TspDataBlock> DataBlockOf(const Bytes& payload)
{
    TspBlockStream stream(
        std::make_unique<TspMemoryStream>(Bytes().DataBlock(1, 0x10000015, 1, 1, 0, payload).v));
    // The header comes first in the stream and must be consumed before a block can be read.
    stream.ReadHeader();
    auto block = stream.ReadBlock();
    if (!dynamic_cast<TspDataBlock*>(block.get()))
        return nullptr;
    auto clone = block->Clone();
    // The cast relies on the dynamic_cast above, since a clone has the type of its source.
    // release() passes the ownership on to the returned pointer.
    return std::unique_ptr<TspDataBlock>(static_cast<TspDataBlock*>(clone.release()));
}

} // namespace sy::test
