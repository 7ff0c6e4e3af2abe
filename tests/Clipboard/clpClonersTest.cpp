// Self-contained copies: references between copied objects lead to the
// copies, a copy that still refers outside the copied set is deleted, and
// so is every part of a kept copy that is not self-contained.

#include "clpTestSupport.h"

#include "Clipboard/clpCloners.h"

#include <map>

namespace sy::test
{
namespace
{

class ClonerTest : public ClipboardTest
{
protected:
    void TearDown() override
    {
        for (TwObject* o : Owned)
            TManagedObject::SafeFree(o);
        Owned.clear();
        ClipboardTest::TearDown();
    }
    TLink* Source(const std::string& name)
    {
        TLink* link = NewLink(name, Site.get());
        return link;
    }
    std::unique_ptr<TwReferenceList> Clone(std::initializer_list<TwObject*> objects, bool selfContained)
    {
        TwReferenceList list;
        for (TwObject* o : objects)
            list.Add(o);
        TclpCloner cloner(&Hierarchy);
        auto copies = cloner.Clone(list, selfContained);
        for (int i = 0; i < copies->GetCount(); ++i)
            Owned.push_back(copies->GetObject(i));
        return copies;
    }
    static std::vector<std::string> Names(const TwReferenceList& list)
    {
        std::vector<std::string> r;
        for (int i = 0; i < list.GetCount(); ++i)
            r.push_back(static_cast<TLink*>(list.GetObject(i))->Name);
        return r;
    }

    // the owner the sources live in: outside every copied set
    std::unique_ptr<TLink> Site = wCreate<TLink>();
    std::vector<TwObject*> Owned;
};

TEST_F(ClonerTest, WhatIsKeptDependsOnWhereTheReferencesLead)
{
    struct Case
    {
        const char* Title;
        bool KeepUnresolved; // the class keeps references it cannot relocate
        bool LinkOutside;    // a refers to c, which is not copied
        std::vector<std::string> Kept;
    };
    const Case cases[] = {
        {"links inside the set", true, false, {"a", "b"}},
        {"a link outside kept by the class", true, true, {"b"}},
        {"a link outside dropped by the relocation", false, true, {"a", "b"}},
    };
    for (const Case& c : cases)
    {
        TLink* a = Source("a");
        TLink* b = Source("b");
        TLink* outside = Source("c");
        a->KeepUnresolved = c.KeepUnresolved;
        a->SetLink(c.LinkOutside ? static_cast<TwObject*>(outside) : b);
        b->SetLink(a);
        auto copies = Clone({a, b}, true);
        EXPECT_EQ(Names(*copies), c.Kept) << c.Title;
        for (int i = 0; i < copies->GetCount(); ++i)
        {
            auto* copy = static_cast<TLink*>(copies->GetObject(i));
            EXPECT_NE(copy, a);
            EXPECT_NE(copy, b);
            // no kept copy refers to a source
            EXPECT_TRUE(copy->Link() != a && copy->Link() != b && copy->Link() != outside) << c.Title;
            EXPECT_EQ(copy->GetOwner(), nullptr);
        }
        if (c.Kept.size() == 2 && !c.LinkOutside)
        {
            auto* ca = static_cast<TLink*>(copies->GetObject(0));
            auto* cb = static_cast<TLink*>(copies->GetObject(1));
            EXPECT_EQ(ca->Link(), cb);
            EXPECT_EQ(cb->Link(), ca);
        }
        // the sources are untouched
        EXPECT_EQ(a->GetOwner(), Site.get());
        EXPECT_EQ(b->Link(), a);
    }
}

TEST_F(ClonerTest, KeptCopyLosesPartsThatAreNotSelfContained)
{
    TLink* parent = Source("p");
    TLink* outside = Source("c");
    TLink* good = NewLink("good", parent);
    TLink* bad = NewLink("bad", parent);
    TLink* below = NewLink("below", bad); // goes with its deleted ancestor
    below->SetLink(good);
    bad->KeepUnresolved = true;
    bad->SetLink(outside);
    good->SetLink(parent);
    auto copies = Clone({parent}, true);
    ASSERT_EQ(Names(*copies), std::vector<std::string>{"p"});
    TwObject* copy = copies->GetObject(0);
    ASSERT_EQ(copy->GetChildCount(), 1);
    auto* goodCopy = static_cast<TLink*>(copy->GetChildren().GetItem(0));
    EXPECT_EQ(goodCopy->Name, "good");
    EXPECT_EQ(goodCopy->Link(), copy);
    EXPECT_EQ(goodCopy->Holder(), &copy->GetChildren());
    // the sources keep all their children
    EXPECT_EQ(parent->GetChildCount(), 2);
    EXPECT_EQ(bad->GetChildCount(), 1);
}

// Which parts of one copied tree p > {x > {y > z}, w} stay when some of them
// refer outside: found at any depth, and a second part referring to the same
// outside object is found as well as the first.
TEST_F(ClonerTest, PartsReferringOutsideAreFoundAtAnyDepth)
{
    struct Case
    {
        const char* Title;
        std::vector<std::string> Outside; // parts referring to the one outside object
        std::vector<std::string> Kept;    // the copy's tree, depth first
    };
    const Case cases[] = {
        {"all inside", {}, {"p", "x", "y", "z", "w"}},
        {"the deepest part", {"z"}, {"p", "x", "y", "w"}},
        {"a part and its subtree", {"y"}, {"p", "x", "w"}},
        {"two parts, one target", {"z", "w"}, {"p", "x", "y"}},
        {"a part below a lost one", {"x", "z"}, {"p", "w"}},
    };
    for (const Case& c : cases)
    {
        TLink* outside = Source("c");
        TLink* p = Source("p");
        std::map<std::string, TLink*> parts{{"p", p}};
        parts["x"] = NewLink("x", p);
        parts["y"] = NewLink("y", parts["x"]);
        parts["z"] = NewLink("z", parts["y"]);
        parts["w"] = NewLink("w", p);
        for (auto& [name, part] : parts)
        {
            part->KeepUnresolved = true;
            part->SetLink(p); // inside the set
        }
        for (const std::string& name : c.Outside)
            parts[name]->SetLink(outside);
        auto copies = Clone({p}, true);
        ASSERT_EQ(Names(*copies), std::vector<std::string>{"p"}) << c.Title;
        auto tree = copies->GetObject(0)->CollectObjects(1);
        EXPECT_EQ(Names(*tree), c.Kept) << c.Title;
        for (int i = 0; i < tree->GetCount(); ++i)
            EXPECT_EQ(static_cast<TLink*>(tree->GetObject(i))->Link(), copies->GetObject(0)) << c.Title;
        // the sources keep every part
        EXPECT_EQ(p->CollectObjects(1)->GetCount(), 5) << c.Title;
    }
}

TEST_F(ClonerTest, WithoutSelfContainmentNothingIsDeleted)
{
    TLink* a = Source("a");
    TLink* b = Source("b");
    TLink* outside = Source("c");
    a->KeepUnresolved = true;
    a->SetLink(outside);
    b->SetLink(a);
    auto copies = Clone({a, b}, false);
    ASSERT_EQ(Names(*copies), (std::vector<std::string>{"a", "b"}));
    // references outside the set keep pointing at the sources
    EXPECT_EQ(static_cast<TLink*>(copies->GetObject(0))->Link(), outside);
    EXPECT_EQ(static_cast<TLink*>(copies->GetObject(1))->Link(), copies->GetObject(0));
}

TEST_F(ClonerTest, RepeatedObjectsAndDescendantsGetOneAssociation)
{
    TLink* parent = Source("p");
    TLink* child = NewLink("child", parent);
    TLink* other = Source("o");
    TclpAssociationList list;
    list.AddTree(parent);
    list.AddTree(child);
    list.AddTree(parent);
    list.AddTree(other);
    list.AddTree(nullptr);
    EXPECT_EQ(list.Count(), 3);
    EXPECT_TRUE(list.ContainsSource(child));
    EXPECT_EQ(list.Items(1)->GetSource(), child);

    // of the copies of one source only the one its association binds stays:
    // every source is copied exactly once in the result's trees
    auto copies = Clone({parent, child, other, other}, true);
    std::map<std::string, int> count;
    for (int i = 0; i < copies->GetCount(); ++i)
    {
        auto parts = copies->GetObject(i)->CollectObjects(1);
        for (int j = 0; j < parts->GetCount(); ++j)
            ++count[static_cast<TLink*>(parts->GetObject(j))->Name];
    }
    EXPECT_EQ(count, (std::map<std::string, int>{{"child", 1}, {"o", 1}, {"p", 1}}));
}

TEST_F(ClonerTest, AssociationsAreSelfContainedOnlyWithDisjointReferences)
{
    TLink* a = Source("a");
    TclpAssociation association(a);
    EXPECT_FALSE(association.IsSelfContained()); // no copy bound
    TspRelocationTable table;
    auto copy = std::unique_ptr<TwObject>(a->Clone(&table));
    EXPECT_TRUE(association.BindClone(table));
    EXPECT_EQ(association.GetClone(), copy.get());
    association.SourceRefs.insert(7);
    association.CloneRefs.insert(8);
    EXPECT_TRUE(association.IsSelfContained());
    association.CloneRefs.insert(7);
    EXPECT_FALSE(association.IsSelfContained());
    copy.reset();
    EXPECT_EQ(association.GetClone(), nullptr);
}

TEST_F(ClonerTest, ReferenceWriterRecordsOnlyReferencesOfTheObjectBeingWritten)
{
    TLink* a = Source("a");
    TLink* b = Source("b");
    a->SetLink(b);
    TclpCloner cloner(&Hierarchy);
    TclpRefWriter writer(cloner);
    writer.WriteReference(0x10000000, 0x20000000, TspRefManager::Instance().GetId(b));
    EXPECT_EQ(writer.CurrentObject(), nullptr);
    writer.WriteClassBlock("ClpTestLink", TspRefManager::Instance().GetId(a), 1, 0, 3);
    EXPECT_EQ(writer.CurrentObject(), a);
    writer.Finish();
    EXPECT_EQ(writer.CurrentObject(), nullptr);
}

} // namespace
} // namespace sy::test
