/*
 * Keeps drawing attributes under names and hands them out as counted nodes. Named crayons sit both
 * in a linked list between two sentinels and in a hash map; anonymous ones sit only in a map keyed
 * by number. Lookups go through Find, which tries a remembered answer, then the names, then the
 * numbers, and the define, typed find and clone calls build on it. Adding or removing a node
 * raises a shared counter that voids the remembered answer. User lists take references of their
 * own, so a node removed from the registry lives until its last holder releases it.
 */
#include "v2d/Attribs/v2dCrayons.h"

#include "v2d/Attribs/v2dTextAttribs.h"

#include "Utils/utlAssert.h"
#include "Utils/utlSingleton.h"
#include "Utils/utlTypes.h"

namespace sy
{

// ---------------------------------------------------------------- nodes

void Tv2dAttribNode::Release()
{
    // A new node starts at 1, the reference of whoever created it. With one user added the count
    // is 2: removal from the registry leaves 1 and the node lives on, then the user's release
    // deletes it. A caller without another reference must not touch the node afterwards.
    if (--RefCount <= 0)
        delete this;
}

void Tv2dAttribNode::Apply(int variant, Tv2dCanvas& canvas, const Tv2dColorBlend* blend)
{
    // The crayon may be null, as it is in the two sentinels; applying then changes nothing and
    // GetLineWidth answers 1.
    if (Attrib)
        Attrib->Apply(variant, canvas, blend);
}

void Tv2dAttribNode::Restore(Tv2dCanvas& canvas)
{
    if (Attrib)
        Attrib->Restore(canvas);
}

std::unique_ptr<Tv2dAttrib> Tv2dAttribNode::CloneAttrib() const
{
    return Attrib ? Attrib->Clone() : nullptr;
}

int32_t Tv2dAttribNode::GetLineWidth(int variant) const
{
    return Attrib ? Attrib->GetLineWidth(variant) : 1;
}

// ---------------------------------------------------------------- registry

namespace
{
TSingletonSlot<Tv2dCrayons> gCrayons;
bool gShutDown = false;
} // namespace

bool v2dIsNumericName(const std::string& name, int32_t& number)
{
    if (name.empty())
        return false;
    for (char c : name)
        if (c < '0' || c > '9')
            return false;
    // leading zeros are fine ("007" is 7); the conversion decides the range
    size_t first = name.find_first_not_of('0');
    // A name of zeros alone has no other digit to start from, so "000" becomes "0" instead of an
    // empty string.
    const std::string digits = first == std::string::npos ? "0" : name.substr(first);
    return TryParseInteger(digits, number);
}

namespace
{
// A painter adds thousands of objects of one crayon in a row: the last named
// answer of Find is kept, trusted only while no crayon list changed since
// (gCrayonChanges counts every change of any instance's lists) and its node
// still carries the name asked for.
uint64_t gCrayonChanges = 0;
struct TLastFound
{
    const Tv2dCrayons* Owner = nullptr;
    uint64_t Changes = 0;
    std::string Name;
    Tv2dAttribNode* Node = nullptr;
    bool Anonymous = false;
};
// Never freed: crayons may be looked up while other statics go at exit.
TLastFound& LastFound()
{
    static auto* last = new TLastFound;
    return *last;
}
} // namespace

Tv2dCrayons::Tv2dCrayons() : fHead(new Tv2dAttribNode(nullptr)), fTail(new Tv2dAttribNode(nullptr))
{
    ++gCrayonChanges;
    // With a sentinel at both ends, inserting and unlinking always find two neighbours and need no
    // case for an empty list.
    fHead->Next = fTail;
    fTail->Prev = fHead;
}

Tv2dCrayons::~Tv2dCrayons()
{
    // The registry in the singleton slot may go only while the slot itself releases it; other
    // instances may be destroyed freely.
    SY_ASSERT_NOTHROW(gCrayons.Get() != this || gCrayons.Releasing(), "Tv2dCrayons is singleton");
    Clear();
    fHead->Release();
    fTail->Release();
}

Tv2dCrayons& Tv2dCrayons::Instance()
{
    if (!gCrayons)
    {
        gCrayons.Set(std::make_unique<Tv2dCrayons>());
        // Asking for the registry after ReleaseInstance builds a fresh, empty one and takes the
        // shut-down flag back.
        gShutDown = false;
    }
    return *gCrayons.Get();
}

bool Tv2dCrayons::Exists() noexcept
{
    return static_cast<bool>(gCrayons);
}

void Tv2dCrayons::ReleaseInstance()
{
    // Set before the release, so that code run while the crayons are freed already sees IsShutDown
    // as true.
    gShutDown = true;
    gCrayons.Release();
}

bool Tv2dCrayons::IsShutDown() noexcept
{
    return gShutDown;
}

void Tv2dCrayons::Destroy()
{
    SY_ASSERT(gCrayons.Get() != this, "Tv2dCrayons is singleton");
}

void Tv2dCrayons::Clear()
{
    // Voids the remembered answer before its node can be freed, which also covers a later registry
    // at the same address.
    ++gCrayonChanges;
    while (fHead->Next != fTail)
    {
        Tv2dAttribNode* n = fHead->Next;
        Unlink(*n);
        n->Release();
    }
    fByName.clear();
    // The map is emptied before the first release, so no freed node can be reached through it
    // meanwhile.
    auto anonymous = std::move(fAnonymous);
    fAnonymous.clear();
    for (auto& [number, node] : anonymous)
        node->Release();
}

int Tv2dCrayons::NamedCount() const
{
    int n = 0;
    for (Tv2dAttribNode* p = fHead->Next; p != fTail; p = p->Next)
        ++n;
    return n;
}

// Takes the node out of the name map and the list but keeps the registry's reference, which the
// caller must release afterwards. The name is read from the crayon, so this has to come before
// that release.
void Tv2dCrayons::Unlink(Tv2dAttribNode& node)
{
    ++gCrayonChanges;
    // The entry is erased only if it points to this very node; another node under the same name
    // stays.
    if (node.Attrib)
        if (const auto it = fByName.find(node.Attrib->Name); it != fByName.end() && it->second == &node)
            fByName.erase(it);
    node.Prev->Next = node.Next;
    node.Next->Prev = node.Prev;
    node.Next = node.Prev = nullptr;
}

Tv2dAttribNode* Tv2dCrayons::FindNamed(const std::string& name) const
{
    const auto it = fByName.find(name);
    if (it == fByName.end())
        return nullptr;
    Tv2dAttribNode* p = it->second;
    // The key is the name the crayon had when added. A crayon renamed in place is therefore not
    // found under its old name.
    return p->Attrib && p->Attrib->Name == name ? p : nullptr;
}

void Tv2dCrayons::AddCrayon(std::unique_ptr<Tv2dAttrib> attrib)
{
    if (!attrib)
        return;
    if (Tv2dAttribNode* node = FindNamed(attrib->Name))
    {
        // The node stays and only its crayon is exchanged, so display objects holding the node
        // draw with the new one from now on. Plain pointers to the old crayon become invalid. The
        // lists are unchanged, hence no count.
        node->Attrib = std::move(attrib);
        return;
    }
    // Copied first, because the crayon is moved into the node before the name is needed as a key.
    const std::string name = attrib->Name;
    auto* node = new Tv2dAttribNode(std::move(attrib));
    ++gCrayonChanges;
    fByName[name] = node;
    node->Prev = fHead;
    node->Next = fHead->Next;
    fHead->Next->Prev = node;
    fHead->Next = node;
}

void Tv2dCrayons::DefineLineCrayon(const std::string& name, TColorRef color, int32_t pixelWidth, int variant,
                                   uint8_t penStyle)
{
    if (Tv2dAttribNode* node = Find(name))
    {
        // An existing crayon gets just this variant changed. If the name belongs to a crayon of
        // another type, the call has no effect; the fill and text versions work alike.
        if (auto* line = dynamic_cast<Tv2dLineAttrib*>(node->Attrib.get()))
            line->SetVariant(color, pixelWidth, variant, penStyle);
        return;
    }
    auto a = std::make_unique<Tv2dLineAttrib>(name);
    a->SetVariant(color, pixelWidth, variant, penStyle);
    AddCrayon(std::move(a));
}

void Tv2dCrayons::DefineFillCrayon(const std::string& name, int32_t pixelWidth, TColorRef boundaryColor,
                                   TColorRef fillColor, int variant, uint8_t penStyle, uint8_t brushStyle)
{
    if (Tv2dAttribNode* node = Find(name))
    {
        if (auto* fill = dynamic_cast<Tv2DFillAttrib*>(node->Attrib.get()))
            fill->SetVariant(pixelWidth, boundaryColor, fillColor, variant, penStyle, brushStyle);
        return;
    }
    auto a = std::make_unique<Tv2DFillAttrib>(name);
    a->SetVariant(pixelWidth, boundaryColor, fillColor, variant, penStyle, brushStyle);
    AddCrayon(std::move(a));
}

void Tv2dCrayons::DefineTextCrayon(const std::string& name, TColorRef color, double height, int variant,
                                   const std::string& fontName, uint8_t fontStyle)
{
    if (Tv2dAttribNode* node = Find(name))
    {
        if (auto* text = dynamic_cast<Tv2dTextAttrib*>(node->Attrib.get()))
            text->SetVariant(color, variant, height, fontName, fontStyle);
        return;
    }
    auto a = std::make_unique<Tv2dTextAttrib>(name);
    a->SetVariant(color, variant, height, fontName, fontStyle);
    AddCrayon(std::move(a));
}

Tv2dAttribNode* Tv2dCrayons::Find(const std::string& name) const
{
    // A named answer also needs its node to carry the name still (a rename
    // in place changes no list); an anonymous one is found by its number.
    TLastFound& last = LastFound();
    // The counter must be compared before the node is touched: an equal count means that the
    // registry still holds its reference, so the pointer is valid.
    if (last.Owner == this && last.Changes == gCrayonChanges && last.Name == name &&
        (last.Anonymous || (last.Node->Attrib && last.Node->Attrib->Name == name)))
        return last.Node;
    Tv2dAttribNode* node = FindNamed(name);
    bool anonymous = false;
    int32_t number = 0;
    // Names win over numbers: a crayon added under the name "12" hides anonymous crayon 12.
    if (!node && v2dIsNumericName(name, number))
    {
        auto it = fAnonymous.find(number);
        if (it != fAnonymous.end())
        {
            node = it->second;
            anonymous = true;
        }
    }
    // Failed lookups are not remembered, so they leave the previous answer in place.
    if (node)
    {
        last.Owner = this;
        last.Changes = gCrayonChanges;
        last.Name = name;
        last.Node = node;
        last.Anonymous = anonymous;
    }
    return node;
}

Tv2dLineAttrib* Tv2dCrayons::FindLineCrayon(const std::string& name) const
{
    Tv2dAttribNode* node = Find(name);
    return node ? dynamic_cast<Tv2dLineAttrib*>(node->Attrib.get()) : nullptr;
}

Tv2DFillAttrib* Tv2dCrayons::FindFillCrayon(const std::string& name) const
{
    Tv2dAttribNode* node = Find(name);
    return node ? dynamic_cast<Tv2DFillAttrib*>(node->Attrib.get()) : nullptr;
}

Tv2dTextAttrib* Tv2dCrayons::FindTextCrayon(const std::string& name) const
{
    Tv2dAttribNode* node = Find(name);
    return node ? dynamic_cast<Tv2dTextAttrib*>(node->Attrib.get()) : nullptr;
}

std::unique_ptr<Tv2dAttrib> Tv2dCrayons::CloneCrayon(const std::string& name) const
{
    Tv2dAttribNode* node = Find(name);
    return node ? node->CloneAttrib() : nullptr;
}

Tv2dAttribNode* Tv2dCrayons::RegisterAnonymous(std::unique_ptr<Tv2dAttrib> attrib, std::string& name)
{
    // Skips numbers still in use and restarts at 1 from zero or below. With 1 and 2 taken and the
    // counter at 1, the new crayon gets 3 and the name "3".
    while (fAnonymous.count(fNextAnonymous) || fNextAnonymous <= 0)
        fNextAnonymous = fNextAnonymous <= 0 ? 1 : fNextAnonymous + 1;
    const int32_t number = fNextAnonymous++;
    auto* node = new Tv2dAttribNode(std::move(attrib));
    ++gCrayonChanges;
    fAnonymous[number] = node;
    name = std::to_string(number);
    // The one reference belongs to the registry; a caller that keeps the node must add its own.
    return node;
}

void Tv2dCrayons::RemoveCrayon(const std::string& name)
{
    // Same order as in Find, so the crayon removed is the one a lookup would have returned.
    if (Tv2dAttribNode* node = FindNamed(name))
    {
        Unlink(*node);
        node->Release();
        return;
    }
    int32_t number = 0;
    if (v2dIsNumericName(name, number))
    {
        auto it = fAnonymous.find(number);
        if (it != fAnonymous.end())
        {
            Tv2dAttribNode* node = it->second;
            ++gCrayonChanges;
            fAnonymous.erase(it);
            node->Release();
        }
    }
}

// ---------------------------------------------------------------- user lists

void Tv2dUserAttribList::AddByName(const std::string& name)
{
    if (Tv2dAttribNode* node = Tv2dCrayons::Instance().Find(name))
        Add(node);
}

void Tv2dUserAttribList::Add(Tv2dAttribNode* node)
{
    if (node)
        fNodes.push_back(node->AddRef());
}

void Tv2dUserAttribList::Clear()
{
    // The list is already empty while the releases run, so nothing can reach a released node
    // through it.
    auto nodes = std::move(fNodes);
    fNodes.clear();
    for (Tv2dAttribNode* n : nodes)
        n->Release();
}

void Tv2dUserAttribList::Assign(const Tv2dUserAttribList& other)
{
    // Without this check, Clear would empty the source before it is copied.
    if (&other == this)
        return;
    Clear();
    for (Tv2dAttribNode* n : other.fNodes)
        Add(n);
}

Tv2dAttribNode* Tv2dUserAttribList::GetNode(int index) const
{
    return index >= 0 && index < Count() ? fNodes[size_t(index)] : nullptr;
}

Tv2dAttrib* Tv2dUserAttribList::FirstAttrib() const
{
    return fNodes.empty() ? nullptr : fNodes.front()->Attrib.get();
}

} // namespace sy
