/*
 * Checks who keeps property nodes alive and how lists, groups and proxies find them by key. A new
 * object starts with no references; a list, group or proxy that takes it counts one, and the last
 * release frees it. TLogged and TLoggedNode note their own end in a log, which makes the moment
 * and order of release visible. NodeOf builds the nodes, and Keys turns a list back into text for
 * comparison.
 */
#include "Properties/propModel.h"

#include "propFakes.h"

#include <gtest/gtest.h>

using namespace sy;
using namespace sy::test;

namespace
{

// Logs its own end.
class TLogged : public TRefCountObject
{
    SY_CLASS(TLogged, TRefCountObject)
    TLogged(std::string name, std::vector<std::string>& log) : fName(std::move(name)), fLog(log) {}
    ~TLogged() override { fLog.push_back(fName); }

private:
    std::string fName;
    // Held by reference, so the log must be declared before whatever keeps the object alive.
    std::vector<std::string>& fLog;
};

class TOtherProperty : public TProperty
{
    SY_CLASS(TOtherProperty, TProperty)
    using TProperty::TProperty;
};

TPropertyNode* NodeOf(const char* key)
{
    // Returned with no reference taken: the caller must put it in a list or a TRefPtr, or it
    // leaks.
    return new TPropertyNode(new TProperty(key, TPropertyHint("")), nullptr);
}

std::string Keys(const TPropertyNodeListBase& nodes)
{
    std::string text;
    for (int i = 0; i < nodes.Count(); ++i)
        text += (i ? "," : "") + nodes.GetNode(i)->Property()->Key();
    return text;
}

} // namespace

TEST(RefCountList, ReleasesFromLastToFirstAndExtractsWithoutRelease)
{
    std::vector<std::string> log;
    auto list = std::make_unique<TRefCountList>();
    list->Add(new TLogged("a", log));
    list->Add(new TLogged("b", log));
    list->Add(new TLogged("c", log));
    EXPECT_EQ(list->Extract(-1), nullptr);
    EXPECT_EQ(list->GetCount(), 3);

    // Extract gives the list's own reference to the caller, so the count stays 1 and the caller
    // has to release it.
    TRefCountObject* extracted = list->Extract(1);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(extracted->RefCount(), 1);
    TRefCountObject::Release(extracted);
    EXPECT_EQ(log, std::vector<std::string>{"b"});

    // Put counts the new object before releasing the old one, so putting an
    // object over itself keeps it alive
    TRefCountObject* a = list->GetItem(0);
    list->Put(0, a);
    EXPECT_EQ(log.size(), 1u);
    EXPECT_EQ(a->RefCount(), 1);

    // a and c are left; c, the last, goes first.
    list.reset();
    EXPECT_EQ(log, (std::vector<std::string>{"b", "c", "a"}));
}

TEST(RefCountHashList, AppendsOnlyAndHashesOnlyNodes)
{
    TRefCountHashList list;
    list.Add(NodeOf("A"));
    list.Add(NodeOf("B"));
    // The test holds C itself, because the refused Insert does not take it.
    TRefPtr<TPropertyNode> c(NodeOf("C"));
    EXPECT_THROW(list.Insert(0, c.get()), EAssertionFailed);
    EXPECT_EQ(list.GetCount(), 2);
    EXPECT_EQ(list.Extract(-1), nullptr);

    std::vector<std::string> log;
    auto* notANode = new TLogged("x", log);
    try
    {
        list.Add(notANode);
        FAIL() << "no assertion";
    }
    catch (const EAssertionFailed& e)
    {
        EXPECT_EQ(e.Text(),
                  "THashedPropertyList kann nur Objekte des Typs TPropertyBase und dessen Nachfahren "
                  "verwalten.");
    }
    EXPECT_EQ(list.GetCount(), 2);
    // The refused object was not counted. Taking the count from 0 to 1 and back frees it, and the
    // single log entry shows that it ended once.
    TRefCountObject::AddRef(notANode);
    TRefCountObject::Release(notANode);
    EXPECT_EQ(log, std::vector<std::string>{"x"});
}

TEST(PropertyNodeLists, KeyLookUpsIgnoreCaseInBothKinds)
{
    for (auto create : {&TPropertyNodeList::Create, &THashedPropertyNodeList::Create})
    {
        auto nodes = create();
        SCOPED_TRACE(nodes->ClassName());
        for (const char* key : {"IDENT", "Thickness", "height", "LEVEL"})
            nodes->Add(NodeOf(key));
        EXPECT_EQ(nodes->IndexOfKey("thickness"), 1);
        EXPECT_EQ(nodes->IndexOfKey("HEIGHT"), 2);
        EXPECT_EQ(nodes->IndexOfKey("missing"), -1);
        EXPECT_EQ(nodes->FindByKey("missing"), nullptr);
        EXPECT_EQ(nodes->FindByKey("level"), nodes->GetNode(3));
        // deleting shifts the hashed positions along
        nodes->Delete(0);
        // LEVEL moves from 3 to 2 once IDENT is gone, and to 1 after Thickness is removed; a stale
        // hash entry would still give 3.
        EXPECT_EQ(nodes->IndexOfKey("LEVEL"), 2);
        nodes->Remove(nodes->GetNode(0));
        EXPECT_EQ(Keys(*nodes), "height,LEVEL");
        EXPECT_EQ(nodes->IndexOfKey("level"), 1);
    }
}

TEST(PropertyNodeLists, SameMeansClassAndKeyExceptInHashedLists)
{
    TRefPtr<TPropertyNode> other(new TPropertyNode(new TOtherProperty("K", TPropertyHint("")), nullptr));
    TRefPtr<TPropertyNode> lower(NodeOf("k"));
    TRefPtr<TPropertyNode> same(NodeOf("K"));
    EXPECT_FALSE(same->Property()->IsSame(*lower->Property())) << "IsSame compares case-sensitively";
    EXPECT_FALSE(same->Property()->IsSame(*other->Property()));

    TPropertyNodeList plain;
    THashedPropertyNodeList hashed;
    plain.Add(same.get());
    hashed.Add(same.get());
    // The plain list wants the same class and the exact key: other fails by class, lower by case.
    EXPECT_EQ(plain.FindSame(other.get()), nullptr);
    EXPECT_EQ(plain.FindSame(lower.get()), nullptr);
    EXPECT_EQ(hashed.FindSame(other.get()), same.get()) << "the key alone decides";
    EXPECT_EQ(hashed.FindSame(lower.get()), same.get());
}

TEST(PropertyGroups, AddToGroupsInsertsBeforeTheKeyOrAppends)
{
    TPropertyGroup std("WALL", TPropertyCaption("Wand"), TPropertyHint("Wanddaten"));
    TPropertyGroup proto("WALL", TPropertyCaption("Wand"), TPropertyHint("Wanddaten"));
    // The returned plain pointer stays valid because the groups hold the node.
    auto add = [](const char* key, std::vector<TPropertyGroup*> groups, const char* before)
    {
        TPropertyNode* node = NodeOf(key);
        static_cast<TProperty*>(node->Property())->AddToGroups(groups, before, node);
        return node;
    };
    add("A", {&std, &proto}, "");
    add("C", {&std, nullptr, &proto}, "");
    // The place is looked up without regard to case, so "c" finds C and B lands at index 1 in both
    // groups. The groups share one node, hence the count of 2 below.
    TPropertyNode* shared = add("B", {&std, &proto}, "c");
    // An unknown key appends, as an empty one does.
    add("D", {&std}, "missing");
    EXPECT_EQ(Keys(std.Nodes()), "A,B,C,D");
    EXPECT_EQ(Keys(proto.Nodes()), "A,B,C");
    EXPECT_EQ(std.Nodes().GetNode(1), proto.Nodes().GetNode(1));
    EXPECT_EQ(shared->RefCount(), 2);

    std::vector<std::string> log;
    class TLoggedNode : public TPropertyNode
    {
    public:
        TLoggedNode(std::vector<std::string>& log)
            : TPropertyNode(new TProperty("X", TPropertyHint("")), nullptr), fLog(log)
        {
        }
        ~TLoggedNode() override { fLog.push_back("freed"); }
        std::vector<std::string>& fLog;
    };
    auto* orphan = new TLoggedNode(log);
    // With no group to take it, the node is freed inside the call, and orphan must not be used
    // afterwards.
    static_cast<TProperty*>(orphan->Property())->AddToGroups({nullptr, nullptr}, "", orphan);
    EXPECT_EQ(log, std::vector<std::string>{"freed"});
}

TEST(PropertyGroups, CopiesTakeTextsAndAnEmptyListOfTheGivenClass)
{
    TPropertyGroup group("LEVEL", TPropertyCaption("Höhen"), TPropertyHint("Höhenangaben"));
    group.Nodes().Add(NodeOf("A"));
    // The second argument decides the class of the copy's node list; the nodes of the source are
    // not carried over.
    TPropertyGroup copy(group, &THashedPropertyNodeList::Create);
    EXPECT_EQ(copy.Key(), "LEVEL");
    EXPECT_EQ(copy.Caption(), "Höhen");
    EXPECT_EQ(copy.Hint(), "Höhenangaben");
    EXPECT_EQ(copy.Nodes().Count(), 0);
    EXPECT_TRUE(copy.Nodes().InheritsFrom(THashedPropertyNodeList::StaticClass()));

    TCategoryList categories;
    categories.Add(std::make_unique<TPropertyGroupCategory>("Std", "StdCategory", "Standard"));
    // Equal to the first key but for case; the list accepts it, and look-ups stop at the first.
    categories.Add(std::make_unique<TPropertyGroupCategory>("STD", "second", ""));
    EXPECT_EQ(categories.FindByKey("std")->Caption(), "StdCategory") << "the first match";
    TPropertyGroupCategory copied(*categories.GetCategory(0));
    EXPECT_EQ(copied.Description(), "Standard");
    // copied is another object, so Find cannot go by address.
    EXPECT_EQ(categories.Find(copied), categories.GetCategory(0));
}

namespace
{

class TPlainProxy : public TPropertyProxy
{
    SY_CLASS(TPlainProxy, TPropertyProxy)
    using TPropertyProxy::TPropertyProxy;
    IPropertyEditor* GetEditor() const override { return nullptr; }
};

} // namespace

TEST(PropertyProxy, HoldsItsNodesAndStopsObservingThemAtItsEnd)
{
    TRefPtr<TPropertyNode> node(NodeOf("A"));
    TRefPtr<TPropertyProxy> proxy(new TPlainProxy("A", TPropertyHint("")));
    proxy->AddNode(node.get());
    EXPECT_EQ(node->RefCount(), 2);
    TNotificationRecorder recorder(proxy->GetObservedSubject());
    // This drops the last reference, so the proxy ends here while the recorder and the node live
    // on.
    proxy.reset();
    EXPECT_EQ(recorder.Names, std::vector<std::string>{"TObservedSubjectDestroying"});
    EXPECT_EQ(node->RefCount(), 1);
    // the node's end must not reach the freed proxy
    node.reset();
}

TEST(PropertyProxy, RemoveNodeReleasesIt)
{
    TRefPtr<TPropertyNode> node(NodeOf("A"));
    TRefPtr<TPropertyProxy> proxy(new TPlainProxy("A", TPropertyHint("")));
    proxy->AddNode(node.get());
    // Back from 2 to 1: the proxy's reference goes and the test's own stays.
    proxy->RemoveNode(node.get());
    EXPECT_EQ(proxy->NodeCount(), 0);
    EXPECT_EQ(node->RefCount(), 1);
}
