#include "Persistence/spAdoption.h"
#include "Persistence/spManagedObjects.h"
#include "Persistence/spReader.h"

#include "spTestSupport.h"

#include <gtest/gtest.h>

using namespace sy;
using namespace sy::test;

namespace
{

int gPartsAlive = 0;

class TManagedPart : public TManagedObject
{
    SY_CLASS(TManagedPart, TManagedObject)
public:
    TManagedPart() { ++gPartsAlive; }
    ~TManagedPart() override { --gPartsAlive; }
};

// Not a managed object: registered by hand like the drawing parts of a file.
class TPlainPart : public TObject
{
    SY_CLASS(TPlainPart, TObject)
public:
    TPlainPart()
    {
        ++gPartsAlive;
        TspRefManager::Instance().Register(this);
    }
    ~TPlainPart() override { --gPartsAlive; }
};

// An owner with one single part and a list of parts.
class TOwner : public TObject
{
    SY_CLASS(TOwner, TObject)
public:
    TOwner() { TspRefManager::Instance().Register(this); }
    ~TOwner() override { TspRefManager::Instance().Unregister(this); }
    TOwner(const TOwner&) = delete;
    TOwner& operator=(const TOwner&) = delete;
    std::unique_ptr<TObject> Single;
    std::vector<std::unique_ptr<TObject>> Parts;
};

constexpr uint32_t kTag = 0x10000000;
constexpr uint32_t kKindSingle = 0x20000000;
constexpr uint32_t kKindList = 0x20000001;

template <class T> class TCreateReader : public TspObjectReader
{
public:
    TCreateReader(const TClassInfo& cls, const std::string& sig) : TspObjectReader(cls, sig, 1, 0) {}
    std::unique_ptr<TObject> CreateInstance(const TspClassBlock& block) override
    {
        return block.Signature == Signature() ? std::make_unique<T>() : nullptr;
    }
    bool ReadData(TspDataBlock&, TObject*) override { return false; }
};

class TOwnerReader : public TCreateReader<TOwner>
{
public:
    TOwnerReader() : TCreateReader(TOwner::StaticClass(), "Owner") {}
    bool ReadReferences(TspRefBlock& block, TObject* object) override
    {
        auto* owner = static_cast<TOwner*>(object);
        if (block.Tag != kTag)
            return false;
        bool ok = true;
        for (block.First(); !block.Eof(); block.Next())
        {
            TObject* candidate = block.ReadObject();
            if (block.Kind == kKindSingle)
                ok = AdoptPart(candidate, owner, owner->Single) && ok;
            else
                ok = AdoptListPart(candidate, owner, owner->Parts) && ok;
        }
        return ok;
    }
};

std::unique_ptr<TspFilerHierarchy> Hierarchy()
{
    auto h = std::make_unique<TspFilerHierarchy>();
    h->RegisterReader(std::make_unique<TOwnerReader>());
    h->RegisterReader(std::make_unique<TCreateReader<TManagedPart>>(TManagedPart::StaticClass(), "Managed"));
    h->RegisterReader(std::make_unique<TCreateReader<TPlainPart>>(TPlainPart::StaticClass(), "Plain"));
    return h;
}

// Owners 1 and 2; managed parts 10 and 11, plain parts 20 and 21.
Bytes Classes()
{
    return Bytes()
        .ClassBlock(1, 1, 1, 0, "Owner")
        .ClassBlock(2, 1, 1, 0, "Owner")
        .ClassBlock(10, 1, 1, 0, "Managed")
        .ClassBlock(11, 1, 1, 0, "Managed")
        .ClassBlock(20, 1, 1, 0, "Plain")
        .ClassBlock(21, 1, 1, 0, "Plain");
}

void FreeOwners(const std::vector<TObject*>& roots)
{
    for (TObject* o : roots)
        delete dynamic_cast<TOwner*>(o);
}

} // namespace

TEST(spAdoption, SlotRulesOutsideARead)
{
    gPartsAlive = 0;
    TOwner a, b;
    auto* p = new TManagedPart;
    auto* q = new TManagedPart;
    TOwner* notAPart = new TOwner;
    std::unique_ptr<TManagedPart> slot;
    // wrong class, null and the owner itself are refused
    EXPECT_FALSE(AdoptPart(notAPart, &a, slot));
    EXPECT_FALSE(AdoptPart<TManagedPart>(nullptr, &a, slot));
    EXPECT_FALSE(ClaimPart(&a, &a));
    EXPECT_TRUE(AdoptPart(p, &a, slot));
    EXPECT_EQ(PartOwner(p), &a);
    // the same part again: nothing happens, it is not freed
    EXPECT_TRUE(AdoptPart(p, &a, slot));
    EXPECT_EQ(gPartsAlive, 2);
    // a part held by one owner is refused by another, and by a second slot of the same
    std::unique_ptr<TManagedPart> other;
    EXPECT_FALSE(AdoptPart(p, &b, other));
    EXPECT_FALSE(AdoptPart(p, &a, other));
    EXPECT_EQ(other, nullptr);
    // replacing frees the old part and ends its claim
    EXPECT_TRUE(AdoptPart(q, &a, slot));
    EXPECT_EQ(slot.get(), q);
    EXPECT_EQ(gPartsAlive, 1);
    // a freed managed part leaves the claim table with the registry
    slot.reset();
    EXPECT_EQ(gPartsAlive, 0);
    EXPECT_FALSE(IsPartClaimed(q));
    delete notAPart;
}

TEST(spAdoption, OnePartNamedByTwoOwnersIsOwnedOnce)
{
    gPartsAlive = 0;
    auto h = Hierarchy();
    const size_t before = TspRefManager::Instance().Count();
    // both owners name the managed part 10 and the plain part 20 in their lists, and part 11
    // as their single part; owner 1 comes first
    Bytes b = Classes()
                  .RefBlock(1, kTag, 1, 1, 0, kKindList, {10, 20})
                  .RefBlock(1, kTag, 1, 1, 0, kKindSingle, {11})
                  .RefBlock(2, kTag, 1, 1, 0, kKindList, {20, 10, 21})
                  .RefBlock(2, kTag, 1, 1, 0, kKindSingle, {11})
                  .RootList({1, 2});
    std::vector<TObject*> roots;
    {
        TspReader reader(StreamOf(b), "Test", h.get());
        reader.Read(false);
        roots = reader.GetRootObjects();
    }
    ASSERT_EQ(roots.size(), 2u);
    auto* first = dynamic_cast<TOwner*>(roots[0]);
    auto* second = dynamic_cast<TOwner*>(roots[1]);
    ASSERT_TRUE(first && second);
    ASSERT_EQ(first->Parts.size(), 2u);
    ASSERT_EQ(second->Parts.size(), 1u);
    EXPECT_EQ(second->Parts[0]->ClassName(), "TPlainPart");
    EXPECT_NE(first->Single, nullptr);
    EXPECT_EQ(second->Single, nullptr);
    // the plain parts belong to their owners now: out of the registry and the claim table
    EXPECT_FALSE(TspRefManager::Instance().IsRegistered(first->Parts[1].get()));
    EXPECT_FALSE(IsPartClaimed(first->Parts[1].get()));
    EXPECT_EQ(PartOwner(first->Parts[0].get()), first);
    EXPECT_EQ(gPartsAlive, 4);
    // every part is freed once (ASan reports a second free)
    FreeOwners(roots);
    EXPECT_EQ(gPartsAlive, 0);
    EXPECT_EQ(TspRefManager::Instance().Count(), before);
}

TEST(spAdoption, FailedReadLeavesClaimedPartsToTheirOwners)
{
    gPartsAlive = 0;
    auto h = Hierarchy();
    const size_t before = TspRefManager::Instance().Count();
    // the parts are created before their owner, so the clean-up meets them first; a damaged
    // reference block after the adoptions ends the read
    Bytes b = Bytes()
                  .ClassBlock(10, 1, 1, 0, "Managed")
                  .ClassBlock(20, 1, 1, 0, "Plain")
                  .ClassBlock(21, 1, 1, 0, "Plain")
                  .ClassBlock(1, 1, 1, 0, "Owner")
                  .RefBlock(1, kTag, 1, 1, 0, kKindList, {10, 20})
                  .Block(2, 1, kTag, 1, 1, 0, Bytes().U32(kKindList).I32(1).I32(0).I32(1000).U32(21));
    TspReader reader(StreamOf(b), "Test", h.get());
    EXPECT_ANY_THROW(reader.Read(false));
    EXPECT_EQ(gPartsAlive, 0);
    EXPECT_EQ(TspRefManager::Instance().Count(), before);
}
