/*
 * Runs the report enumerators over a four-node tree, from the XML element to the rows of the
 * database table it fills. An enumerator walks objects from a root in the script's context,
 * attribute providers turn an object into a record, and a dbtable element stores the records,
 * which a second script reads back for comparison. The fixture registers the enumerators before a
 * test loads its script. The last test leaves XML aside and checks how children enumerators are
 * found by class and used by a query walk.
 */
#include "rptTestSupport.h"

#include "Reports/rptContext.h"
#include "Reports/rptDatabase.h"
#include "Reports/rptEnumerators.h"
#include "Reports/rptModelQueries.h"
#include "Reports/rptReportDatabase.h"

#include <map>

namespace sy
{
namespace
{

using test::Script;

// A node of a small test tree: a name and children (not owned).
struct TNode : TObject
{
    SY_CLASS(TNode, TObject)
    explicit TNode(std::string name) : Name(std::move(name)) {}
    std::string Name;
    std::vector<TNode*> Children;
};
struct TLeaf : TNode
{
    SY_CLASS(TLeaf, TNode)
    using TNode::TNode;
};
struct TSubLeaf : TLeaf
{
    SY_CLASS(TSubLeaf, TLeaf)
    using TLeaf::TLeaf;
};

// A root for list enumerators: besides being a TObject it offers the IrptObjectList interface,
// which the plain nodes lack. The pointers are borrowed from the fixture.
struct TNodes : TObject, IrptObjectList
{
    SY_CLASS(TNodes, TObject)
    int Count() const override { return int(Items.size()); }
    TObject* GetItem(int index) const override { return Items[size_t(index)]; }
    std::vector<TNode*> Items;
};

class TNameProvider : public TrptCustomAttributeProvider
{
public:
    // Define is called from this constructor because DefineFields is virtual, and during a base
    // constructor the override below could not be reached.
    TNameProvider() { Define(); }
    // The cast is unchecked, so this provider may be given nothing but TNode objects. The
    // requested names go along with both values, which leaves the choice of fields to AddValue.
    std::unique_ptr<TrptTableRecord> CreateRecord(TObject* object, const TrptFieldNames& requested) override
    {
        auto r = std::make_unique<TrptTableRecord>();
        auto* node = static_cast<TNode*>(object);
        AddValue("Name", node->Name, *r, requested);
        AddValue("Children", int64_t(node->Children.size()), *r, requested);
        return r;
    }

protected:
    void DefineFields(TrptTableSchema& schema) override
    {
        schema.Fields().Add(std::make_unique<TrptField>("Name", "TEXT", 20));
        schema.Fields().Add(std::make_unique<TrptField>("Children", "INTEGER"));
    }
};

class TKindProvider : public TrptCustomAttributeProvider
{
public:
    TKindProvider() { Define(); }
    std::unique_ptr<TrptTableRecord> CreateRecord(TObject* object, const TrptFieldNames& requested) override
    {
        auto r = std::make_unique<TrptTableRecord>();
        // The test includes derived classes, so the TSubLeaf a1 gives 1 just as the TLeaf a does,
        // while root and b give 0.
        AddValue("Leaf", int64_t(object->InheritsFrom(TLeaf::StaticClass())), *r, requested);
        return r;
    }

protected:
    void DefineFields(TrptTableSchema& schema) override
    {
        schema.Fields().Add(std::make_unique<TrptField>("Leaf", "INTEGER"));
    }
};

class TNodeChildren : public TutlChildrenEnumerator
{
    SY_CLASS(TNodeChildren, TutlChildrenEnumerator)
    void EnumerateChildren(TObject* node, TutlNodeList& list) override
    {
        // Adds direct children alone; going deeper, and stopping at a cycle, is the business of
        // the tree enumerator.
        for (TNode* child : static_cast<TNode*>(node)->Children)
            list.push_back(child);
    }
};

class TNodeEnumerator : public TrptTreeEnumerator
{
    SY_CLASS(TNodeEnumerator, TrptTreeEnumerator)
    void GetName(std::string& name) const override { name = "NodesEnumerator"; }
    std::unique_ptr<TutlChildrenEnumerator> CreateChildrenEnumerator() override
    {
        return std::make_unique<TNodeChildren>();
    }
};

class TLeafListEnumerator : public TrptListEnumerator
{
    SY_CLASS(TLeafListEnumerator, TrptListEnumerator)
    void GetName(std::string& name) const override { name = "LeavesEnumerator"; }
    // Of the fixture's list a, a1, b this keeps a and a1, since a1 is derived from TLeaf and b is
    // a plain TNode.
    bool AcceptsItem(TObject* item) override { return item->InheritsFrom(TLeaf::StaticClass()); }
};

class Enumerators : public test::ReportTest
{
protected:
    void SetUp() override
    {
        test::ReportTest::SetUp();
        std::vector<std::unique_ptr<TrptExtensibleEnumerator>> enumerators;
        enumerators.push_back(std::make_unique<TNodeEnumerator>());
        enumerators.push_back(std::make_unique<TLeafListEnumerator>());
        for (auto& e : enumerators)
        {
            // The order of these two calls is the provider order that the tree test speaks of.
            // Both providers are in place before Prepare, and Prepare comes before Register
            // because the move leaves e empty.
            e->AddProvider(std::make_unique<TNameProvider>());
            e->AddProvider(std::make_unique<TKindProvider>());
            e->Prepare();
            TrptEnumerators::Instance().Register(std::move(e));
        }
        // The tree is root over a and b, with a1 below a. Walked parent first it reads root, a,
        // a1, b. The same three lower nodes form the flat list.
        root.Children = {&a, &b};
        a.Children = {&a1};
        list.Items = {&a, &a1, &b};
    }
    void TearDown() override
    {
        TReportDataModule::Release();
        test::ReportTest::TearDown();
    }
    // Puts the roots into the context before loading, because the enumerator element looks up its
    // root while the text is read. "Plain" is deliberately no root item and serves the cast error
    // case. Errors of the script leave this method as exceptions.
    void Load(TrptContextBasedScript& script, const std::string& body)
    {
        script.GetContext().AddItem(std::make_unique<TrptRootContextItem>("Floor", &root));
        script.GetContext().AddItem(std::make_unique<TrptRootContextItem>("Nodes", &list));
        script.GetContext().AddItem(std::make_unique<TrptContextItem>("Plain"));
        script.LoadFromText(Script(body));
    }
    // Reads a table back through a dbquery in a script of its own and joins the fields of a row
    // with "|", so Leaf 1 and Name a become "1|a". Both arguments go into the XML as they stand
    // and must not contain characters such as "<" or "&".
    static std::vector<std::string> Rows(const std::string& fielddefs, const std::string& sql)
    {
        TrptContextBasedScript reader;
        reader.LoadFromText(Script("<dbquery name=\"q\" fielddefs=\"" + fielddefs + "\">" + sql + "</dbquery>"));
        TrptMemoryTable& t = reader.GetScanner().References().Find<TrptQuery>("q")->GetResultSet();
        std::vector<std::string> rows;
        t.First();
        // Text reads from the current row, so the table has to advance together with the counter.
        for (int r = 0; r < t.RecordCount(); ++r, t.Next())
        {
            std::string row;
            for (int f = 0; f < t.FieldCount(); ++f)
                row += (f ? "|" : "") + t.Text(f);
            rows.push_back(row);
        }
        return rows;
    }

    // The nodes are fixture members and point at one another without owning, so a test may rewire
    // Children, even into a cycle, without affecting their destruction.
    TNode root{"root"}, b{"b"};
    TLeaf a{"a"};
    TSubLeaf a1{"a1"};
    TNodes list;
};

// The failing cases carry fewer faults from row to row, and the message names the one found first.
// With root, fields and class all wrong the root is reported, with fields and class wrong the
// fields, and at last the class. The first two cases also show that class and root names ignore
// case.
TEST_F(Enumerators, ReadingTheElementChecksRootFieldsAndClassInThatOrder)
{
    struct TCase
    {
        const char *Class, *Root, *Fields;
        std::string Error;
    };
    const TCase cases[] = {
        {"NodesEnumerator", "floor", "Name", ""},
        {"nodesenumerator", "Floor", " Name , Leaf", ""},
        // the first empty item ends the list; nothing after it is asked
        {"NodesEnumerator", "Floor", "Name, ,Unknown", ""},
        {"Nope", "Nowhere", "", "Ungültiges root-Attribut \"Nowhere\" in Enumeratorelement \"e\""},
        {"Nope", "Floor", " , Name", "Enumeratorelement \"e\" definiert keine Feldnamen"},
        {"Nope", "Floor", "Name", "Enumeratorklasse \"Nope\" nicht definiert"},
    };
    for (const TCase& c : cases)
    {
        TrptContextBasedScript script;
        std::string error;
        try
        {
            Load(script, std::string("<dbenumerator name=\"e\" class=\"") + c.Class + "\" root=\"" + c.Root +
                             "\" fields=\"" + c.Fields + "\"/>");
        }
        catch (const EXMLScriptError& e)
        {
            error = e.Message();
        }
        // The text stays empty when loading succeeds, so an empty Error in the table means that
        // the element was accepted.
        EXPECT_EQ(error, c.Error) << c.Class << " " << c.Root << " " << c.Fields;
    }
    // a root that is no root item is a type error
    TrptContextBasedScript script;
    EXPECT_THROW(Load(script, "<dbenumerator name=\"e\" class=\"NodesEnumerator\" root=\"Plain\" fields=\"Name\"/>"),
                 EInvalidCast);
}

TEST_F(Enumerators, ATreeFillsATableInProviderOrderFromTheRootDown)
{
    TrptContextBasedScript script;
    // requested Leaf before Name: record fields still come in provider order,
    // and the table's columns in the requested order
    Load(script, "<dbenumerator name=\"e\" class=\"NodesEnumerator\" root=\"Floor\" fields=\"Leaf, Name\"/>"
                 "<dbtable name=\"nodes\" enumerator=\"e\"/>");
    // Ordering by rowid gives the rows in the order of insertion, which makes the walk itself
    // visible: a1 follows its parent a and comes before b.
    EXPECT_EQ(Rows("L:INTEGER, N:TEXT", "SELECT \"Leaf\", \"Name\" FROM nodes ORDER BY rowid"),
              (std::vector<std::string>{"0|root", "1|a", "1|a1", "0|b"}));
    TReportDataModule::Instance().ExecSQL("DROP TABLE nodes");

    // a requested field no provider declares fails at schema time
    TrptContextBasedScript missing;
    missing.GetContext().AddItem(std::make_unique<TrptRootContextItem>("Floor", &root));
    EXPECT_EQ(LoadError(missing, Script("<dbenumerator name=\"e\" class=\"NodesEnumerator\" root=\"Floor\" "
                                        "fields=\"Name,Height\"/><dbtable name=\"x\" enumerator=\"e\"/>")),
              "Feld \"Height\" in Enumeratorklasse \"NodesEnumerator\" nicht gefunden");
}

// A node below itself made the walk endless.
TEST_F(Enumerators, ACycleIsWalkedOnceRound)
{
    // Now a1 leads back to root and also to b, which root already holds.
    a1.Children = {&root, &b};
    TrptContextBasedScript script;
    Load(script, "<dbenumerator name=\"e\" class=\"NodesEnumerator\" root=\"Floor\" fields=\"Name\"/>"
                 "<dbtable name=\"nodes\" enumerator=\"e\"/>");
    // b is reached through two parents and listed twice; root is not entered again
    EXPECT_EQ(Rows("N:TEXT", "SELECT \"Name\" FROM nodes ORDER BY rowid"),
              (std::vector<std::string>{"root", "a", "a1", "b", "b"}));
    TReportDataModule::Instance().ExecSQL("DROP TABLE nodes");
}

// "Floor" is a plain node without the list interface. Its table is still created, with no rows, so
// the query and the drop below work for both roots.
TEST_F(Enumerators, AListRootGivesItsAcceptedItemsAndAnyOtherRootNone)
{
    for (const char* rootName : {"Nodes", "Floor"})
    {
        TrptContextBasedScript script;
        Load(script, std::string("<dbenumerator name=\"e\" class=\"LeavesEnumerator\" root=\"") + rootName +
                         "\" fields=\"Name\"/><dbtable name=\"leaves\" enumerator=\"e\"/>");
        const auto rows = Rows("N:TEXT", "SELECT \"Name\" FROM leaves ORDER BY rowid");
        if (std::string(rootName) == "Nodes")
            EXPECT_EQ(rows, (std::vector<std::string>{"a", "a1"}));
        else
            EXPECT_TRUE(rows.empty());
        // Both passes create a table of the same name, so the first has to remove its own.
        TReportDataModule::Instance().ExecSQL("DROP TABLE leaves");
    }
}

// The Id tells which registration answered a lookup.
class TNamed : public TChildrenEnumerator
{
public:
    explicit TNamed(int id) : Id(id) {}
    void AddChildren(TObject* object, TModelObjectList& list) override
    {
        for (TNode* child : static_cast<TNode*>(object)->Children)
            list.push_back(child);
    }
    int Id;
};

class TCollect : public TModelQuery
{
public:
    // Refuses a1, the one TSubLeaf of the tree, so that the walk has something to leave out.
    bool AcceptsObject(TObject* object) override { return !object->InheritsFrom(TSubLeaf::StaticClass()); }
    void ProcessObject(TObject* object) override { Names.push_back(static_cast<TNode*>(object)->Name); }
    std::vector<std::string> Names;
};

TEST_F(Enumerators, ChildrenEnumeratorsByClassTheLastRegisteredAncestorWins)
{
    auto id = [](const TClassInfo& cls)
    {
        auto* e = dynamic_cast<TNamed*>(TChildrenEnumeratorProvider::Instance().FindEnumerator(cls));
        // 0 stands for no enumerator found; the registered ones use 1 and 2.
        return e ? e->Id : 0;
    };
    // base first, then the derived class
    TChildrenEnumeratorProvider::Instance().Register(TNode::StaticClass(), std::make_unique<TNamed>(1));
    TChildrenEnumeratorProvider::Instance().Register(TLeaf::StaticClass(), std::make_unique<TNamed>(2));
    EXPECT_EQ(id(TLeaf::StaticClass()), 2);
    EXPECT_EQ(id(TSubLeaf::StaticClass()), 2);
    EXPECT_EQ(id(TNode::StaticClass()), 1);
    EXPECT_EQ(id(TObject::StaticClass()), 0);
    // Drops the registrations so that the second half starts from an empty provider and can
    // register in the opposite order.
    TChildrenEnumeratorProvider::Release();
    // the derived class first: its descendants take the base's, registered later
    TChildrenEnumeratorProvider::Instance().Register(TLeaf::StaticClass(), std::make_unique<TNamed>(2));
    TChildrenEnumeratorProvider::Instance().Register(TNode::StaticClass(), std::make_unique<TNamed>(1));
    // A class registered itself keeps its own enumerator, even though its ancestor TNode came
    // later. TSubLeaf has none, so the later of its two registered ancestors decides, and it gets
    // 1.
    EXPECT_EQ(id(TLeaf::StaticClass()), 2);
    EXPECT_EQ(id(TSubLeaf::StaticClass()), 1);

    // a query walk: the root included, the query choosing; a cycle once round
    a1.Children = {&root};
    auto query = std::make_unique<TCollect>();
    // The walker takes over the query, so the names are read through this pointer while the walker
    // is still alive.
    TCollect* q = query.get();
    TModelQueryTreeWalker walker(std::move(query));
    walker.Walk(&root);
    // a1 is missing because AcceptsObject refuses it, and root appears once although a1 points
    // back to it.
    EXPECT_EQ(q->Names, (std::vector<std::string>{"root", "a", "b"}));
}

} // namespace
} // namespace sy
