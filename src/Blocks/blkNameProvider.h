#pragma once
// New names for the automatic groups of blocks: the defaults' prefix and
// numbering style for the first block, then the successor of the greatest
// existing block name that no group of the table has yet.

#include <string>

namespace sy
{

class TgrpGroupTable;

class TblockNameProvider
{
public:
    static TblockNameProvider& Instance();
    static void ReleaseInstance();
    ~TblockNameProvider();
    TblockNameProvider(const TblockNameProvider&) = delete;
    TblockNameProvider& operator=(const TblockNameProvider&) = delete;

    void NewName(const TgrpGroupTable& table, std::string& name) const;
    // The greatest name of the block groups that start with the prefix; empty
    // when there is none.
    void FindLastName(const TgrpGroupTable& table, const std::string& prefix, std::string& name) const;
    void IncrementName(const std::string& name, std::string& result) const;
    bool IsUnique(const TgrpGroupTable& table, const std::string& name) const;
    bool StartsWith(const std::string& prefix, const std::string& text) const;

private:
    TblockNameProvider() = default;
};

} // namespace sy
