/*
 * Exercises depth-first tree walking and the choice of a child enumerator by class. A chain of
 * node classes, each derived from the one before, serves both as tree data and as lookup keys.
 * TRecorder turns the walker's callbacks into one text, so that their order can be compared
 * exactly, while TChildren hands over the pointers kept in each node. The trees are built from
 * stack objects, and a provider receives its enumerators by std::move.
 */
#include "Utils/utlTreeWalker.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace sy;

namespace
{

class TTreeWalkerNode : public TObject
{
    SY_CLASS(TTreeWalkerNode, TObject)
    explicit TTreeWalkerNode(std::string name) : Name(std::move(name)) {}
    std::string Name;
    // Plain pointers to nodes owned elsewhere. They must stay valid for the whole walk, and their
    // order decides the order in which siblings are visited.
    std::vector<TTreeWalkerNode*> Children;
};
// Inheritance depth is what matters here: A, B, C and TD lie one below the other, so a class can
// have several registered ancestors at different distances.
class TTreeWalkerA : public TTreeWalkerNode
{
    SY_CLASS(TTreeWalkerA, TTreeWalkerNode)
    using TTreeWalkerNode::TTreeWalkerNode;
};
class TTreeWalkerB : public TTreeWalkerA
{
    SY_CLASS(TTreeWalkerB, TTreeWalkerA)
    using TTreeWalkerA::TTreeWalkerA;
};
class TTreeWalkerC : public TTreeWalkerB
{
    SY_CLASS(TTreeWalkerC, TTreeWalkerB)
    using TTreeWalkerB::TTreeWalkerB;
};
class TD : public TTreeWalkerC
{
    SY_CLASS(TD, TTreeWalkerC)
    using TTreeWalkerC::TTreeWalkerC;
};

class TChildren : public TutlChildrenEnumerator
{
    SY_CLASS(TChildren, TutlChildrenEnumerator)
    explicit TChildren(std::string tag = {}) : Tag(std::move(tag)) {}
    void EnumerateChildren(TObject* node, TutlNodeList& list) override
    {
        // The cast is unchecked, so this enumerator fits only trees built from TTreeWalkerNode or
        // its descendants. Entries are appended and the list is not cleared first.
        for (TTreeWalkerNode* c : static_cast<TTreeWalkerNode*>(node)->Children)
            list.push_back(c);
    }
    std::string Tag;
};

class TRecorder : public TutlTreeWalker
{
    SY_CLASS(TRecorder, TutlTreeWalker)
    void Visit(TObject* node) override
    {
        // Logged before the possible throw, so the node at which the walk breaks off still shows
        // up in the text.
        Log += "visit " + static_cast<TTreeWalkerNode*>(node)->Name + ", ";
        if (static_cast<TTreeWalkerNode*>(node)->Name == ThrowAt)
            throw std::runtime_error("stop");
    }
    void BeginNode(TObject* node) override
    {
        Log += "begin " + static_cast<TTreeWalkerNode*>(node)->Name + ", ";
    }
    void EndNode(TObject* node) override { Log += "end " + static_cast<TTreeWalkerNode*>(node)->Name + ", "; }
    std::string Log;
    std::string ThrowAt;
};

} // namespace

TEST(TreeWalker, PreOrderWithHooksBracketingEachSubtree)
{
    TTreeWalkerNode root("root"), x("X"), y("Y"), z("Z");
    root.Children = {&x, &y};
    x.Children = {&z};
    TChildren children;
    TRecorder walker;
    WalkTree(walker, &root, children);
    EXPECT_EQ(walker.Log, "begin root, visit root, begin X, visit X, begin Z, visit Z, end Z, end X, "
                          "begin Y, visit Y, end Y, end root, ");

    // an exception in a visit leaves the walk (the child lists are freed)
    TRecorder failing;
    failing.ThrowAt = "Z";
    EXPECT_THROW(failing.Walk(&root, children), std::runtime_error);
    // Unwinding skips the end callbacks of Z, X and root, and Y is never reached. Code that pairs
    // BeginNode with EndNode can't count on the second after an exception.
    EXPECT_EQ(failing.Log, "begin root, visit root, begin X, visit X, begin Z, visit Z, ");
}

TEST(TreeWalker, ProviderPicksTheNearestRegisteredAncestor)
{
    // Both registration orders must give the same answers. With A registered first, a search that
    // took the first matching ancestor would return A for TD, although C is nearer.
    for (bool aFirst : {true, false})
    {
        SCOPED_TRACE(aFirst);
        TutlChildrenEnumeratorProvider provider;
        auto forA = std::make_unique<TChildren>("A");
        auto forC = std::make_unique<TChildren>("C");
        // The raw addresses are taken before the moves, because a moved-from unique_ptr is null
        // and could no longer be compared.
        TutlChildrenEnumerator* a = forA.get();
        TutlChildrenEnumerator* c = forC.get();
        if (aFirst)
        {
            provider.Register(TTreeWalkerA::StaticClass(), std::move(forA));
            provider.Register(TTreeWalkerC::StaticClass(), std::move(forC));
        }
        else
        {
            provider.Register(TTreeWalkerC::StaticClass(), std::move(forC));
            provider.Register(TTreeWalkerA::StaticClass(), std::move(forA));
        }
        EXPECT_EQ(provider.FindEnumerator(TTreeWalkerC::StaticClass()), c);
        EXPECT_EQ(provider.FindEnumerator(TD::StaticClass()), c);
        // B lies between the two registrations. C is its descendant and doesn't count, so the
        // lookup goes up to A.
        EXPECT_EQ(provider.FindEnumerator(TTreeWalkerB::StaticClass()), a);
        EXPECT_EQ(provider.FindEnumerator(TTreeWalkerA::StaticClass()), a);
        EXPECT_EQ(provider.FindEnumerator(TTreeWalkerNode::StaticClass()), nullptr);
        EXPECT_EQ(provider.FindEnumerator(TObject::StaticClass()), nullptr);
    }
}

TEST(TreeWalker, FirstRegistrationOfAClassWins)
{
    TutlChildrenEnumeratorProvider provider;
    auto first = std::make_unique<TChildren>("first");
    TutlChildrenEnumerator* f = first.get();
    provider.Register(TTreeWalkerB::StaticClass(), std::move(first));
    // The later enumerator for the same class is not used: B still yields the first one, and so
    // does TD, which reaches B by way of C.
    provider.Register(TTreeWalkerB::StaticClass(), std::make_unique<TChildren>("second"));
    EXPECT_EQ(provider.FindEnumerator(TTreeWalkerB::StaticClass()), f);
    EXPECT_EQ(provider.FindEnumerator(TD::StaticClass()), f);
}

TEST(TreeWalker, ByProviderNodesWithoutEnumeratorAreVisitedButNotEntered)
{
    TTreeWalkerA root("root");
    TTreeWalkerNode plain("plain"); // no registered ancestor
    TTreeWalkerB b("b");
    TTreeWalkerNode below1("below plain"), below2("below b");
    root.Children = {&plain, &b};
    plain.Children = {&below1};
    b.Children = {&below2};

    TutlChildrenEnumeratorProvider provider;
    // One registration covers root and b, since B derives from A. The children of plain are
    // therefore never asked for, and "below plain" must be missing from the log.
    provider.Register(TTreeWalkerA::StaticClass(), std::make_unique<TChildren>());
    TRecorder walker;
    walker.WalkByProvider(&root, provider);
    EXPECT_EQ(walker.Log, "begin root, visit root, begin plain, visit plain, end plain, begin b, visit b, "
                          "begin below b, visit below b, end below b, end b, end root, ");

    // a root without enumerator is visited alone
    TRecorder single;
    single.WalkByProvider(&plain, provider);
    EXPECT_EQ(single.Log, "begin plain, visit plain, end plain, ");
}
