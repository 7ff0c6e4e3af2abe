#pragma once
// A filer hierarchy with the project data filers, reads of hand-built
// streams that hand every object the read left unowned to the test, blocks
// built directly for the readers, and the written bytes of one object.

#include "Persistence/spBlocks.h"
#include "Persistence/spReader.h"
#include "Persistence/spRefManager.h"
#include "Persistence/spStreams.h"
#include "Persistence/spWriter.h"
#include "ProjectData/modProjectData.h"
#include "syBlockBytes.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace sy::test
{

// What a read left: the objects no owner took, which the test now owns.
struct TReadResult
{
    std::vector<std::unique_ptr<TObject>> Objects;

    template <class T> std::vector<T*> All() const
    {
        std::vector<T*> result;
        for (const auto& o : Objects)
            if (&o->ClassType() == &T::StaticClass())
                result.push_back(static_cast<T*>(o.get()));
        return result;
    }
    template <class T> T* Only() const
    {
        auto all = All<T>();
        EXPECT_EQ(all.size(), 1u) << T::StaticClass().Name;
        return all.empty() ? nullptr : all.front();
    }
};

class ProjectDataTest : public ::testing::Test
{
protected:
    void SetUp() override { RegisterProjectData(Hierarchy); }
    void TearDown() override { ReleaseProjectData(); }

    TReadResult Read(const Bytes& stream)
    {
        TspReader reader(std::make_unique<TspMemoryStream>(stream.v), "Test", &Hierarchy);
        reader.Read();
        TReadResult result;
        for (TObject* o : reader.CreatedObjects())
            result.Objects.emplace_back(o);
        return result;
    }

    // The bytes of the object's own record (class block, its data and
    // reference blocks) and an empty root list.
    std::vector<uint8_t> Written(TObject* object)
    {
        TspMemoryStream out(0);
        TspStreamWriter writer(out, &Hierarchy);
        EXPECT_TRUE(writer.WriteObject(object));
        writer.Flush();
        return out.Memory()->Bytes();
    }

    static uint32_t IdOf(const TObject* object) { return TspRefManager::Instance().GetId(object); }

    TspFilerHierarchy Hierarchy;
};

// A data block of the given fields as a reader gets it from a stream.
inline std::unique_ptr<TspDataBlock> DataBlockOf(const Bytes& fields, uint32_t tag = 0x10000000,
                                                 int32_t minor = 0)
{
    auto block = std::make_unique<TspDataBlock>(1, tag, 1);
    block->SetVersion(1, minor);
    block->WritableData().WriteBuffer(fields.v.data(), static_cast<int64_t>(fields.v.size()));
    block->Rewind();
    return block;
}

// A reference block naming live objects (null gives id 0, which a read
// drops, as the reader does before a block reaches its reader).
inline std::unique_ptr<TspRefBlock> RefBlockOf(uint32_t tag, uint32_t kind,
                                               const std::vector<const TObject*>& objects)
{
    auto block = std::make_unique<TspRefBlock>(1, tag, 1);
    block->SetVersion(1, 0);
    block->Kind = kind;
    for (const TObject* o : objects)
        block->Ids.Append(TspRefManager::Instance().GetId(o));
    block->CheckResolved();
    return block;
}

} // namespace sy::test
