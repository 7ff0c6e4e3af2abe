// The material property node: identifiers shown with their description and
// taken back from the shown text, through a holder and a merged row.

#include "ModelProperties/wMaterialPropertyNode.h"

#include "Material/matDatabase.h"
#include "Material/matMaterials.h"
#include "Properties/propHolders.h"

#include <gtest/gtest.h>

using namespace sy;

namespace
{

struct TWall : TObject
{
    std::string MaterialId;
};

// Reports its own destruction through the flag, which is borrowed and must outlive the object.
struct TOwned : TObject
{
    explicit TOwned(bool& freed) : Freed(&freed) {}
    ~TOwned() override { *Freed = true; }
    bool* Freed;
};

class THolder : public TExtensiblePropertyHolder
{
public:
    using TExtensiblePropertyHolder::TExtensiblePropertyHolder;
    // Left empty because the tests create their node themselves and need the holder only as its
    // owner.
    void BuildCategories() override {}
};

class MaterialPropertyNodeTest : public ::testing::Test
{
protected:
    MaterialPropertyNodeTest()
    {
        // The database gets one material, AB12 with the description Planstein. It is not made the
        // current database, so a node sees it only through SetDatabaseSource.
        auto m = std::make_unique<TMaterial>();
        m->MaterialID = "AB12";
        m->Descript = "Planstein";
        fDb.Materials().List().Add(std::move(m));
    }
    // Drops the current database that a test may have set, so the next test starts without one.
    ~MaterialPropertyNodeTest() override { TMaterialDB::ReleaseInstance(); }

    // The fixture keeps the reference in fNode; the returned pointer is borrowed and ends when
    // fNode is cleared or replaced.
    TMaterialPropertyNode* Node(std::unique_ptr<TObject> owned = nullptr)
    {
        auto* node = TMaterialPropertyNode::Create(
            fProperty.get(), 3, std::move(owned), [this] { return fWall.MaterialId; },
            [this](const std::string& v) { fWall.MaterialId = v; }, &fHolder);
        fNode = TRefPtr<TPropertyNode>(node);
        return node;
    }
    // Makes a merged row over this one node. fProxy keeps it alive, and the result is null if the
    // proxy is of another type.
    TStdPropertyProxy* Row(TMaterialPropertyNode* node)
    {
        TPropertyNodeList list;
        list.Add(node);
        fProxy = TRefPtr<TPropertyProxy>(fProperty->CreateProxy(list));
        return dynamic_cast<TStdPropertyProxy*>(fProxy.get());
    }

    // The order matters: members are destroyed from last to first, so proxy and node go before the
    // property, the holder and the wall they work on.
    TMaterialDatabase fDb;
    TWall fWall;
    THolder fHolder{&fWall, nullptr};
    TRefPtr<TStdProperty> fProperty{
        new TStringProperty("MATERIAL", TPropertyHint("Material der Wand"), TPropertyCaption("Material"))};
    TRefPtr<TPropertyNode> fNode;
    TRefPtr<TPropertyProxy> fProxy;
};

TEST_F(MaterialPropertyNodeTest, RowShowsAndStoresIdentifiersOfTheNodesDatabase)
{
    auto* node = Node();
    node->SetDatabaseSource([this] { return &fDb; });
    EXPECT_EQ(node->GetDatabase(), &fDb);
    EXPECT_EQ(node->Flag(), 3);
    auto* row = Row(node);
    ASSERT_NE(row, nullptr);

    // The part before " - " is stored as typed, while the shown text is looked up: "ab12 -
    // Planstein" stores ab12 and shows AB12, the spelling of the material. An unknown identifier
    // such as XY is kept and marked as unknown.
    struct Case
    {
        const char* typed;
        const char* stored;
        const char* shown;
    } cases[] = {
        {"ab12 - Planstein", "ab12", "AB12 - Planstein"},
        {"XY - (unbekannt)", "XY", "XY - (unbekannt)"},
        {"(leer)", "", "(leer)"},
        {"(automatisch)", "(automatisch)", "(automatisch)"},
        // a typed identifier without " - " is stored whole, not lost
        {"KS20", "KS20", "KS20 - (unbekannt)"},
    };
    for (const Case& c : cases)
    {
        row->SetText(c.typed);
        EXPECT_EQ(fWall.MaterialId, c.stored) << c.typed;
        // Makes the row read from the node again; otherwise the check could see the text just
        // typed.
        row->InvalidateValue();
        EXPECT_EQ(row->GetText(), c.shown) << c.typed;
    }
}

TEST_F(MaterialPropertyNodeTest, WithoutSourceTheCurrentDatabaseAnswers)
{
    fWall.MaterialId = "AB12";
    auto* node = Node();
    // Neither a source nor a current database exists yet, so the identifier is shown with the mark
    // for unknown.
    EXPECT_EQ(node->GetDatabase(), nullptr);
    EXPECT_EQ(node->GetValueText(), "AB12 - (unbekannt)");

    auto current = std::make_unique<TMaterialDatabase>();
    auto m = std::make_unique<TMaterial>();
    m->MaterialID = "AB12";
    m->Descript = "Kalksandstein";
    current->Materials().List().Add(std::move(m));
    TMaterialDatabase* raw = current.get();
    // The database moves into the singleton; raw serves only to compare addresses. The same node
    // follows the change without being created again.
    TMaterialDB::Instance().SetCurrentDatabase(std::move(current));
    EXPECT_EQ(node->GetDatabase(), raw);
    EXPECT_EQ(node->GetValueText(), "AB12 - Kalksandstein");
}

TEST_F(MaterialPropertyNodeTest, OwnedObjectIsFreedWithTheNode)
{
    bool freed = false;
    auto* node = Node(std::make_unique<TOwned>(freed));
    EXPECT_NE(dynamic_cast<TOwned*>(node->OwnedObject()), nullptr);
    // Clearing the fixture's reference, the last one, destroys the node and with it the owned
    // object.
    fNode = {};
    EXPECT_TRUE(freed);
}

} // namespace
