/*
 * Writes the test classes field by field in the order the readers expect, and builds and frees
 * what the tests share.
 */
#include "spTestSupport.h"

#include "Persistence/spWriter.h"

namespace sy::test
{

void TTestNodeWriter::Write(TObject* object)
{
    auto* n = static_cast<TTestNode*>(object);
    // Number, Name and Value go out in the order ReadData takes them, so both must change
    // together.
    BlockWriter->WriteInteger(kTagNode, n->Number, 15);
    BlockWriter->WriteString(kTagNode, n->Name, 15);
    BlockWriter->WriteDouble(kTagNode, n->Value, 15);
    // A null Link gets no record, which leaves the reading node's Link at null.
    if (n->Link)
        WriteObjectReference(*BlockWriter, kTagNode, kKindLink, n->Link);
    for (TTestNode* c : n->Children)
        WriteObjectReference(*BlockWriter, kTagNode, kKindChildren, c);
}

void TTestLeafWriter::Write(TObject* object)
{
    BlockWriter->WriteInteger(kTagLeaf, static_cast<TTestLeaf*>(object)->Extra, 15);
}

std::unique_ptr<TspFilerHierarchy> MakeTestHierarchy()
{
    auto h = std::make_unique<TspFilerHierarchy>();
    h->RegisterReader(std::make_unique<TTestNodeReader>());
    h->RegisterReader(std::make_unique<TTestLeafReader>());
    h->RegisterWriter(std::make_unique<TTestNodeWriter>());
    h->RegisterWriter(std::make_unique<TTestLeafWriter>());
    return h;
}

void FreeAll(const std::vector<TObject*>& objects)
{
    // The unique_ptr lives for one pass of the loop and deletes its object there.
    for (TObject* o : objects)
        std::unique_ptr<TObject> owned(o);
}

} // namespace sy::test
