/*
 * Holds the behaviour elements share: their text fields, their identity and the list of
 * representations that show them. Edits run inside a change bracket that saves undo state on
 * opening and, when the outermost bracket closes, runs the updaters and redraws. Insertion,
 * removal, owner changes and undo steps are passed on to the representations, some before and some
 * after the base class step. Reading and writing go through free functions that serve two record
 * layouts.
 */
#include "Root/wElements.h"

#include "Framework/UpdateManager.h"
#include "Persistence/spBlocks.h"
#include "Persistence/spWriter.h"
#include "Utils/utlAssert.h"

#include <cstdio>

namespace sy
{

// --- TwGuid ------------------------------------------------------------------------

bool TwGuid::IsZero() const noexcept
{
    return *this == TwGuid{};
}

std::string TwGuid::ToString() const
{
    // Written for every element a writer visits (also by writers that only
    // gather references): formatted by hand, not by printf.
    static const char kHex[] = "0123456789ABCDEF";
    std::string text(38, '-');
    size_t at = 0;
    // Writes the lowest digits * 4 bits, highest nibble first, with leading zeros: put(0x1A2B, 8)
    // shifts by 28 down to 0 and gives 00001A2B.
    const auto put = [&](uint64_t value, int digits)
    {
        for (int i = digits - 1; i >= 0; --i)
            text[at++] = kHex[(value >> (4 * i)) & 0xF];
    };
    text[at++] = '{';
    put(D1, 8);
    ++at;
    put(D2, 4);
    ++at;
    put(D3, 4);
    ++at;
    put(D4[0], 2);
    put(D4[1], 2);
    ++at;
    for (int i = 2; i < 8; ++i)
        put(D4[i], 2);
    text[at] = '}';
    return text;
}

// Walks the 36 characters between the braces in pairs of hex digits. The guid is assigned only
// after all 16 bytes are read, which keeps it untouched on failure.
bool TwGuid::Parse(const std::string& text, TwGuid& guid)
{
    // {8-4-4-4-12}
    if (text.size() != 38 || text.front() != '{' || text.back() != '}')
        return false;
    uint8_t bytes[16];
    size_t b = 0;
    for (size_t i = 1; i < 37;)
    {
        // Dash positions, with the opening brace at 0: eight digits fill 1 to 8, so the first dash
        // is at 9. Groups have even lengths, so a pair never straddles a dash.
        if (i == 9 || i == 14 || i == 19 || i == 24)
        {
            if (text[i] != '-')
                return false;
            ++i;
            continue;
        }
        auto nibble = [](char c) -> int
        {
            if (c >= '0' && c <= '9')
                return c - '0';
            if (c >= 'a' && c <= 'f')
                return c - 'a' + 10;
            if (c >= 'A' && c <= 'F')
                return c - 'A' + 10;
            return -1;
        };
        const int hi = nibble(text[i]);
        const int lo = nibble(text[i + 1]);
        if (hi < 0 || lo < 0 || b >= 16)
            return false;
        bytes[b++] = static_cast<uint8_t>(hi * 16 + lo);
        i += 2;
    }
    if (b != 16)
        return false;
    guid.D1 = (uint32_t{bytes[0]} << 24) | (uint32_t{bytes[1]} << 16) | (uint32_t{bytes[2]} << 8) | bytes[3];
    guid.D2 = static_cast<uint16_t>((bytes[4] << 8) | bytes[5]);
    guid.D3 = static_cast<uint16_t>((bytes[6] << 8) | bytes[7]);
    for (int i = 0; i < 8; ++i)
        guid.D4[static_cast<size_t>(i)] = bytes[8 + i];
    return true;
}

// --- TwElement ---------------------------------------------------------------------

namespace
{
// The element's change bracket around a body, closed in every case.
template <class F> void InChange(TwElement& element, uint32_t kind, F&& body)
{
    // The bracket is opened outside the try, so the catch block closes only a bracket whose
    // opening returned.
    element.BeginChange(kind);
    try
    {
        body();
    }
    catch (...)
    {
        element.EndChange();
        throw;
    }
    element.EndChange();
}

void RunUpdaters(TwElement* element, int stage)
{
    if (TwElementUpdaters* updaters = TwElementUpdaters::InstanceIfAny())
        updaters->Run(element, stage);
}
} // namespace

TwElement::TwElement() : fRepresentations(std::make_unique<TwRepresentationItems>(this)) {}

TwElement::~TwElement()
{
    // fRepresentations is the first member declared and would otherwise be destroyed last, after
    // the strings. Dropping it here lets the representations go while the element's other fields
    // still exist.
    fRepresentations.reset();
}

void TwElement::AfterConstruction(bool initialize)
{
    TwVisual::AfterConstruction(initialize);
    // Initialize is virtual, so it runs here, after the constructors have finished, and reaches
    // the override of the actual class; called from the TwElement constructor it would stop at
    // this class's version.
    if (initialize)
        Initialize();
}

// The first representation that returns true supplies the text; if none does, the stored name is
// the answer. The loop runs over a copy, so a representation that changes the list does not
// invalidate the iteration.
void TwElement::GetDepiction(std::string& depiction)
{
    for (TwRepresentation* r : std::vector<TwRepresentation*>(fRepresentations->Items()))
        if (r->GetDepiction(fDepiction, depiction))
            return;
    depiction = fDepiction;
}

void TwElement::SetDepiction(const std::string& name)
{
    // An unchanged name opens no bracket, so it leaves no undo state and runs no updaters.
    // SetIdent and SetDescription do the same.
    if (name == fDepiction)
        return;
    InChange(*this, mkAttributes, [&] { fDepiction = name; });
}

void TwElement::Initialize()
{
    fDepiction = "Standard";
    RunUpdaters(this, usCreated);
}

// Copies the three text fields and leaves the identity out, so an attribute copy does not take
// over the source's identity.
void TwElement::AssignElement(const TwElement& source)
{
    fIdent = source.fIdent;
    fDescription = source.fDescription;
    fDepiction = source.fDepiction;
}

void TwElement::SaveTransformState(TwRepresentation*, int32_t)
{
    SaveUndoState(mkTransform);
}

void TwElement::ProcessRepresentationMessage(TMessage* message)
{
    // Handling the message may remove representations, so the loop runs over a copy and asks
    // Contains before it touches each pointer.
    const std::vector<TwRepresentation*> items = fRepresentations->Items();
    for (TwRepresentation* r : items)
        if (fRepresentations->Contains(r))
            r->ProcessMessage(message);
    bool allValid = true;
    for (TwRepresentation* r : fRepresentations->Items())
        allValid = allValid && r->IsStillValid();
    // Validity is tested before the bracket opens, so a message that leaves all representations
    // valid causes no undo state and no redraw here.
    if (allValid)
        return;
    InChange(*this, mkElement,
             [this]
             {
                 // Backwards, because a deletion moves later items down. With items 1 and 2 of
                 // three invalid, a forward loop would delete 1, find the old 2 in its place and
                 // step past it. Fixed representations stay even when invalid.
                 for (int i = fRepresentations->GetCount(); i-- > 0;)
                 {
                     TwRepresentation* r = fRepresentations->GetItem(i);
                     if (!r->IsStillValid() && !r->IsFixed())
                         fRepresentations->DeleteAt(i);
                 }
             });
}

std::unique_ptr<TwElement> TwElement::CreateBare()
{
    std::unique_ptr<TwObject> object = TwClassFactories::CreateBare(ClassType());
    return std::unique_ptr<TwElement>(dynamic_cast<TwElement*>(object.release()));
}

std::unique_ptr<TwElementList> TwElement::GetPartChildren()
{
    auto list = std::make_unique<TwElementList>();
    list->Fill(this, ekBuildingPart | ekKind3);
    return list;
}

std::unique_ptr<TwElementList> TwElement::GetKind3Children()
{
    auto list = std::make_unique<TwElementList>();
    list->Fill(this, ekKind3);
    return list;
}

bool TwElement::NeedsElementData()
{
    return !wRoot::FilerHierarchy().HasWriterLevel(TwElementWriter::StaticClass(), this);
}

void TwElement::TransformRepresentations(const TgeoTransform2D& system)
{
    for (TwRepresentation* r : std::vector<TwRepresentation*>(fRepresentations->Items()))
        r->Transform(system);
}

void TwElement::ApplyToRepresentations(double value)
{
    InChange(*this, mkElement,
             [&]
             {
                 for (TwRepresentation* r : std::vector<TwRepresentation*>(fRepresentations->Items()))
                     r->ApplyValue(value);
             });
}

void TwElement::GetRepresentationTexts(std::vector<std::string>& texts)
{
    for (TwRepresentation* r : fRepresentations->Items())
    {
        std::string text;
        if (r->GetText(text))
            texts.push_back(text);
    }
}

void TwElement::Relocate(const TspRelocationTable& table)
{
    TwVisual::Relocate(table);
    fRepresentations->Relocate(table);
}

void TwElement::SetOwner(TwObject* owner)
{
    TwVisual::SetOwner(owner);
    for (TwRepresentation* r : std::vector<TwRepresentation*>(fRepresentations->Items()))
        r->OwnerChanged(owner);
}

void TwElement::InsertInto(TwObject* owner)
{
    TwVisual::InsertInto(owner);
    // The updaters go first: a representation they attach at this stage is already in the list
    // copied below and gets ElementInserted too.
    RunUpdaters(this, usInserted);
    for (TwRepresentation* r : std::vector<TwRepresentation*>(fRepresentations->Items()))
        r->ElementInserted();
}

void TwElement::RemoveFromModel(bool takeOutOfOwnerList)
{
    for (TwRepresentation* r : std::vector<TwRepresentation*>(fRepresentations->Items()))
        r->ElementRemoving();
    TwVisual::RemoveFromModel(takeOutOfOwnerList);
}

// A source that is no element gets the base assignment alone. For an element, fields and
// representations are copied with the representation lock held, and the catch block keeps the
// count balanced when copying throws.
void TwElement::AssignFrom(TwObject* source)
{
    auto* element = dynamic_cast<TwElement*>(source);
    if (!element)
    {
        TwVisual::AssignFrom(source);
        return;
    }
    LockRepresentations();
    try
    {
        AssignElement(*element);
        fRepresentations->AssignFrom(*element->fRepresentations);
    }
    catch (...)
    {
        UnlockRepresentations();
        throw;
    }
    UnlockRepresentations();
}

TObject* TwElement::QueryFacet(int kind, TObject* argument)
{
    if (kind == 9 || kind == 10)
        return this;
    for (TwRepresentation* r : fRepresentations->Items())
        if (TObject* facet = r->QueryFacet(kind, argument))
            return facet;
    return nullptr;
}

// Brackets nest. Undo state is saved at every level, so an inner bracket may name another kind
// than the outer one, but closing acts only at the outermost.
void TwElement::BeginChange(uint32_t kind)
{
    ++fChangeLockCount;
    SaveUndoState(kind);
}

void TwElement::EndChange()
{
    EndChangeElement();
}

// SetIdent inside an open bracket takes the count through 1, 2, 1 and nothing runs; the outer
// EndChange reaches 0, then updaters and redraw run once. One call too many makes the count
// negative and fails.
void TwElement::EndChangeElement()
{
    --fChangeLockCount;
    if (fChangeLockCount < 0)
        FailLockInvariant();
    if (fChangeLockCount > 0)
        return;
    RunUpdaters(this, usChanged);
    Redraw();
}

void TwElement::BeforeUndoStep()
{
    TwVisual::BeforeUndoStep();
    for (TwRepresentation* r : std::vector<TwRepresentation*>(fRepresentations->Items()))
        r->BeforeUndoStep();
}

void TwElement::AfterUndoStep()
{
    for (TwRepresentation* r : std::vector<TwRepresentation*>(fRepresentations->Items()))
        r->AfterUndoStep();
    TwVisual::AfterUndoStep();
}

void TwElement::GetDescription(std::string& text)
{
    GetTypeName(text);
    text += " " + fIdent;
}

void TwElement::WriteTree(TspWriter& writer)
{
    TwVisual::WriteTree(writer);
    fRepresentations->WriteAll(writer);
}

void TwElement::AddSpatialEntries(TwSpatialObjectLocation& location, TwVisual* root)
{
    for (TwRepresentation* r : fRepresentations->Items())
        r->AddSpatialEntries(location, root);
}

void TwElement::AddRepresentation(TwRepresentation* representation, const std::string& name, int32_t order)
{
    fRepresentations->AddPlain(representation, name, order);
}

TwRepresentation* TwElement::FindRepresentation(const std::string& name) const
{
    return fRepresentations->FindByName(name);
}

void TwElement::SetIdent(const std::string& text)
{
    if (text == fIdent)
        return;
    InChange(*this, mkAttributes, [&] { fIdent = text; });
}

void TwElement::SetDescription(const std::string& text)
{
    if (text == fDescription)
        return;
    InChange(*this, mkAttributes, [&] { fDescription = text; });
}

std::unique_ptr<TwElement> TwElement::CreateAttributeCopy()
{
    std::unique_ptr<TwElement> copy = CreateBare();
    if (copy)
        copy->AssignElement(*this);
    return copy;
}

// The message is a local object, so a representation must not keep its pointer. Representations
// found invalid are deleted here too, as for a received message.
void TwElement::NotifyRepresentations(uint32_t code)
{
    TMessage message(this, code, mfSubjectObservers);
    message.Keep = true;
    ProcessRepresentationMessage(&message);
}

void TwElement::UnlockRepresentations()
{
    SY_ASSERT(fRepresentationLockCount > 0, ClassName() + ".UnlockRepresentations: not locked");
    --fRepresentationLockCount;
}

void TwElement::LoadAttributes(const std::string& ident, const std::string& description)
{
    fIdent = ident;
    fDescription = description;
}

// --- TwStructuralElement, TwElementList --------------------------------------------

bool TwStructuralElement::CanMoveTo(TwObject* newOwner)
{
    // A structural element goes only under a lower level: level 2 fits under 1, not under 2 or 3.
    // Other elements are refused as owners; an owner that is no element is accepted.
    if (!newOwner)
        return false;
    if (auto* structural = dynamic_cast<TwStructuralElement*>(newOwner))
        return structural->GetStructureLevel() < GetStructureLevel();
    return dynamic_cast<TwElement*>(newOwner) == nullptr;
}

void TwElementList::Fill(TwElement* element, uint32_t kinds)
{
    Clear();
    if (!element || !element->ChildrenIfAny())
        return;
    for (TwObject* child : element->ChildrenIfAny()->Items())
        if (auto* e = dynamic_cast<TwElement*>(child); e && e->MatchesKind(kinds))
            Add(e);
}

// --- element data ------------------------------------------------------------------

bool ReadElementData(TwElement& element, TspDataBlock& block, uint32_t identityTag)
{
    // Loads the field or fields the block's tag names. False covers both a tag that is not element
    // data and a block that cannot be read. Only the identity tag differs between the layouts.
    const uint32_t tag = block.GetTag();
    if (tag == kElementTag)
    {
        std::string ident, description;
        if (!block.ReadString(ident))
            return false;
        // Identifier and description share one block. If the second string is missing, the
        // identifier is still loaded, the old description stays, and false is returned.
        const bool both = block.ReadString(description);
        element.LoadAttributes(ident, both ? description : element.Description());
        return both;
    }
    if (tag == kElementDepictionTag)
    {
        std::string depiction;
        if (!block.ReadString(depiction))
            return false;
        element.LoadDepiction(depiction);
        return true;
    }
    if (tag == identityTag)
    {
        std::string text;
        TwGuid guid;
        // a malformed identity is a damaged block, not an exception
        if (!block.ReadString(text) || !TwGuid::Parse(text, guid))
            return false;
        element.LoadIdentity(guid);
        return true;
    }
    return false;
}

bool ReadElementReferences(TwElement& element, TspRefBlock& block)
{
    if (block.Tag != kElementTag || block.Kind != kElementRepresentationsKind)
        return false;
    return element.Representations().ReadReferences(block);
}

void WriteElementData(TwElement& element, TspBlockWriter& writer, uint32_t identityTag)
{
    constexpr int32_t x = IspFieldWriter::DefaultX;
    // These two must stay adjacent and in this order: they share a tag, and ReadElementData takes
    // them as first and second string of one block.
    writer.WriteString(kElementTag, element.Ident(), x);
    writer.WriteString(kElementTag, element.Description(), x);
    writer.WriteString(kElementDepictionTag, element.DepictionName(), x);
    element.Representations().WriteReferences(kElementTag, kElementRepresentationsKind, writer);
    writer.WriteString(identityTag, element.Identity().ToString(), x);
}

TwElementReader::TwElementReader() : TwVisualReader(TwElement::StaticClass(), "ELEMENT", 1, 0) {}

bool TwElementReader::ReadData(TspDataBlock& block, TObject* object)
{
    return ReadElementData(*static_cast<TwElement*>(object), block, kElementIdentityTag);
}

bool TwElementReader::ReadReferences(TspRefBlock& block, TObject* object)
{
    return ReadElementReferences(*static_cast<TwElement*>(object), block);
}

TwElementWriter::TwElementWriter() : TwVisualWriter(TwElement::StaticClass(), "ELEMENT", 1, 0) {}

void TwElementWriter::Write(TObject* object)
{
    WriteElementData(*static_cast<TwElement*>(object), *BlockWriter, kElementIdentityTag);
}

} // namespace sy
