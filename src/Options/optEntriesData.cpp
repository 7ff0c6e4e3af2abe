// The data-block form of entries, groups and nodes (the payload the cluster
// filers write into their blocks).

#include "Options/optEntries.h"

#include "Persistence/spInterfaced.h"

namespace sy
{

// Turns entry values, groups and a node's set of groups into a run of fields and back. A node
// passes the default group's data straight to that group, but puts a count and each group's name
// around the named ones; a group in turn asks its entries for their values. The read calls name no
// tag, so fields must be taken in exactly the order the writers put them. A failed read returns
// false up through the callers at once, and what was read before it stays in place.
void ToptIntegerEntry::WriteData(uint32_t tag, IspFieldWriter& writer) const
{
    writer.WriteInteger(tag, Value, kFieldX);
}

bool ToptIntegerEntry::ReadData(IspDataBlockReader& block)
{
    return block.ReadInteger(Value);
}

void ToptBooleanEntry::WriteData(uint32_t tag, IspFieldWriter& writer) const
{
    writer.WriteBoolean(tag, Value, kFieldX);
}

bool ToptBooleanEntry::ReadData(IspDataBlockReader& block)
{
    return block.ReadBoolean(Value);
}

void ToptDoubleEntry::WriteData(uint32_t tag, IspFieldWriter& writer) const
{
    writer.WriteDouble(tag, Value, kFieldX);
}

bool ToptDoubleEntry::ReadData(IspDataBlockReader& block)
{
    return block.ReadDouble(Value);
}

void ToptStringEntry::WriteData(uint32_t tag, IspFieldWriter& writer) const
{
    writer.WriteString(tag, Value, kFieldX);
}

bool ToptStringEntry::ReadData(IspDataBlockReader& block)
{
    return block.ReadString(Value);
}

// Goes out as a plain double; only the type code the group writes before it, 7 instead of 2, tells
// it from a ToptDoubleEntry.
void ToptDateTimeEntry::WriteData(uint32_t tag, IspFieldWriter& writer) const
{
    writer.WriteDouble(tag, Value, kFieldX);
}

bool ToptDateTimeEntry::ReadData(IspDataBlockReader& block)
{
    return block.ReadDouble(Value);
}

// Only the index is stored, so changing the order of the items changes which text a stored value
// selects. ToptValueComboEntry stores the text instead.
void ToptComboEntry::WriteData(uint32_t tag, IspFieldWriter& writer) const
{
    writer.WriteInteger(tag, fIndex, kFieldX);
}

bool ToptComboEntry::ReadData(IspDataBlockReader& block)
{
    return block.ReadInteger(fIndex);
}

void ToptValueComboEntry::WriteData(uint32_t tag, IspFieldWriter& writer) const
{
    writer.WriteString(tag, fText, kFieldX);
}

bool ToptValueComboEntry::ReadData(IspDataBlockReader& block)
{
    return block.ReadString(fText);
}

namespace
{

// Skips a value that no entry of the group takes, by its stored type code.
bool SkipValue(IspDataBlockReader& block, int32_t code)
{
    // Codes 4 and -1 are accepted although ToptValueType does not list them.
    switch (code)
    {
    case 0:
    {
        int32_t v;
        return block.ReadInteger(v);
    }
    case 1:
    {
        uint8_t v;
        return block.ReadByte(v);
    }
    case 2:
    case 7:
    {
        double v;
        return block.ReadDouble(v);
    }
    case 3:
    {
        std::string v;
        return block.ReadString(v);
    }
    case 4:
    {
        uint64_t v;
        return block.ReadEightBytes(v);
    }
    // A count followed by that many single bytes: a count of 3 consumes three bytes after it, a
    // count of 0 none.
    case -1:
    {
        int32_t count;
        if (!block.ReadInteger(count) || count < 0)
            return false;
        for (int32_t i = 0; i < count; ++i)
        {
            uint8_t v;
            if (!block.ReadByte(v))
                return false;
        }
        return true;
    }
    // The length of an unknown type is not known, so the next entry cannot be found and the
    // group's read fails.
    default:
        return false;
    }
}

} // namespace

bool ToptGroup::ReadData(IspDataBlockReader& block)
{
    std::string version;
    if (!block.ReadString(version))
        return false;
    Version = ToptVersion::Parse(version);
    int32_t count;
    if (!block.ReadInteger(count))
        return false;
    for (int32_t i = 0; i < count; ++i)
    {
        std::string name;
        int32_t code;
        if (!block.ReadString(name) || !block.ReadInteger(code))
            return false;
        ToptEntry* entry = FindEntry(name);
        // With A, B and C stored and only A and C held, B is skipped by its code so that C is read
        // from the right place. Held entries that the block lacks keep their values.
        bool ok = entry ? entry->ReadData(block) : SkipValue(block, code);
        if (!ok)
            return false;
    }
    return true;
}

void ToptGroup::WriteData(uint32_t tag, IspFieldWriter& writer) const
{
    writer.WriteString(tag, Version.ToText(), kFieldX);
    writer.WriteInteger(tag, Count(), kFieldX);
    for (const auto& e : fEntries)
    {
        writer.WriteString(tag, e->Name(), kFieldX);
        writer.WriteInteger(tag, e->GetValueType(), kFieldX);
        e->WriteData(tag, writer);
    }
}

bool ToptNode::ReadDefaultData(IspDataBlockReader& block)
{
    return fDefault->ReadData(block);
}

bool ToptNode::ReadNamedData(IspDataBlockReader& block)
{
    int32_t count;
    if (!block.ReadInteger(count))
        return false;
    // Clearing waits for the count, so a block that fails there leaves the groups untouched.
    ClearGroups();
    for (int32_t i = 0; i < count; ++i)
    {
        std::string name;
        if (!block.ReadString(name))
            return false;
        if (!FindOrAddGroup(name)->ReadData(block))
            return false;
    }
    return true;
}

void ToptNode::WriteDefaultData(uint32_t tag, IspFieldWriter& writer) const
{
    fDefault->WriteData(tag, writer);
}

void ToptNode::WriteNamedData(uint32_t tag, IspFieldWriter& writer) const
{
    writer.WriteInteger(tag, GroupCount(), kFieldX);
    for (const auto& g : fGroups)
    {
        // The name precedes the group's own data because the reader needs it to find or add the
        // group that reads the rest.
        writer.WriteString(tag, g->Name(), kFieldX);
        g->WriteData(tag, writer);
    }
}

} // namespace sy
