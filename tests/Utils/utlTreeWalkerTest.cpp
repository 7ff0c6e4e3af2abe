#include "Utils/utlTreeWalker.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace sy;

namespace
{

class TNode : public TObject
{
    SY_CLASS(TNode, TObject)
    explicit TNode(std::string name) : Name(std::move(name)) {}
    std::string Name;
    std::vector<TNode*> Children;
};
class TA : public TNode
{
    SY_CLASS(TA, TNode)
    using TNode::TNode;
};
class TB : public TA
{
    SY_CLASS(TB, TA)
    using TA::TA;
};
class TC : public TB
{
    SY_CLASS(TC, TB)
    using TB::TB;
};
class TD : public TC
{
    SY_CLASS(TD, TC)
    using TC::TC;
};

class TChildren : public TutlChildrenEnumerator
{
    SY_CLASS(TChildren, TutlChildrenEnumerator)
    explicit TChildren(std::string tag = {}) : Tag(std::move(tag)) {}
    void EnumerateChildren(TObject* node, TutlNodeList& list) override
    {
        for (TNode* c : static_cast<TNode*>(node)->Children)
            list.push_back(c);
    }
    std::string Tag;
};

class TRecorder : public TutlTreeWalker
{
    SY_CLASS(TRecorder, TutlTreeWalker)
    void Visit(TObject* node) override
    {
        Log += "visit " + static_cast<TNode*>(node)->Name + ", ";
        if (static_cast<TNode*>(node)->Name == ThrowAt)
            throw std::runtime_error("stop");
    }
    void BeginNode(TObject* node) override { Log += "begin " + static_cast<TNode*>(node)->Name + ", "; }
    void EndNode(TObject* node) override { Log += "end " + static_cast<TNode*>(node)->Name + ", "; }
    std::string Log;
    std::string ThrowAt;
};

} // namespace

TEST(TreeWalker, PreOrderWithHooksBracketingEachSubtree)
{
    TNode root("root"), x("X"), y("Y"), z("Z");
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
    EXPECT_EQ(failing.Log, "begin root, visit root, begin X, visit X, begin Z, visit Z, ");
}

TEST(TreeWalker, ProviderPicksTheNearestRegisteredAncestor)
{
    for (bool aFirst : {true, false})
    {
        SCOPED_TRACE(aFirst);
        TutlChildrenEnumeratorProvider provider;
        auto forA = std::make_unique<TChildren>("A");
        auto forC = std::make_unique<TChildren>("C");
        TutlChildrenEnumerator* a = forA.get();
        TutlChildrenEnumerator* c = forC.get();
        if (aFirst)
        {
            provider.Register(TA::StaticClass(), std::move(forA));
            provider.Register(TC::StaticClass(), std::move(forC));
        }
        else
        {
            provider.Register(TC::StaticClass(), std::move(forC));
            provider.Register(TA::StaticClass(), std::move(forA));
        }
        EXPECT_EQ(provider.FindEnumerator(TC::StaticClass()), c);
        EXPECT_EQ(provider.FindEnumerator(TD::StaticClass()), c);
        EXPECT_EQ(provider.FindEnumerator(TB::StaticClass()), a);
        EXPECT_EQ(provider.FindEnumerator(TA::StaticClass()), a);
        EXPECT_EQ(provider.FindEnumerator(TNode::StaticClass()), nullptr);
        EXPECT_EQ(provider.FindEnumerator(TObject::StaticClass()), nullptr);
    }
}

TEST(TreeWalker, FirstRegistrationOfAClassWins)
{
    TutlChildrenEnumeratorProvider provider;
    auto first = std::make_unique<TChildren>("first");
    TutlChildrenEnumerator* f = first.get();
    provider.Register(TB::StaticClass(), std::move(first));
    provider.Register(TB::StaticClass(), std::make_unique<TChildren>("second"));
    EXPECT_EQ(provider.FindEnumerator(TB::StaticClass()), f);
    EXPECT_EQ(provider.FindEnumerator(TD::StaticClass()), f);
}

TEST(TreeWalker, ByProviderNodesWithoutEnumeratorAreVisitedButNotEntered)
{
    TA root("root");
    TNode plain("plain"); // no registered ancestor
    TB b("b");
    TNode below1("below plain"), below2("below b");
    root.Children = {&plain, &b};
    plain.Children = {&below1};
    b.Children = {&below2};

    TutlChildrenEnumeratorProvider provider;
    provider.Register(TA::StaticClass(), std::make_unique<TChildren>());
    TRecorder walker;
    walker.WalkByProvider(&root, provider);
    EXPECT_EQ(walker.Log, "begin root, visit root, begin plain, visit plain, end plain, begin b, visit b, "
                          "begin below b, visit below b, end below b, end b, end root, ");

    // a root without enumerator is visited alone
    TRecorder single;
    single.WalkByProvider(&plain, provider);
    EXPECT_EQ(single.Log, "begin plain, visit plain, end plain, ");
}
