#include "Material/matExtents.h"

#include "Material/matMaterials.h"
#include "Material/matText.h"
#include "Utils/utlAssert.h"
#include "Utils/utlSingleton.h"
#include "Utils/utlStoredLengths.h"

#include <cmath>

namespace sy
{

namespace
{
TSingletonSlot<TMaterialExtentsTable> gExtents;
TSingletonSlot<TmatDepictionTable> gDepictions;

constexpr double kExtentTolerance = 1e-5;
constexpr int32_t kDepictionVersion = 2;
// A brick, block or element is metres at most: its length, thickness and
// height size the brick's drawn box and the choice of a wall's base brick, so
// that one of a thousand kilometres or no number made the box that large.
constexpr double kMaxStoredExtent = 100.0;
} // namespace

// ---------------------------------------------------------------- extents

void TMaterialExtentsNode::Release()
{
    SY_ASSERT(fCount > 0, "TMaterialExtentsNode.Release: count > 0");
    if (--fCount > 0)
        return;
    if (fList)
        fList->Unlink(this);
    delete this;
}

TMaterialExtentsList::TMaterialExtentsList()
{
    fHead.fNext = &fTail;
    fTail.fPrev = &fHead;
}

TMaterialExtentsList::~TMaterialExtentsList()
{
    // program end: holders still alive keep a node that no list knows
    for (TMaterialExtentsNode* n = fHead.fNext; n != &fTail;)
    {
        TMaterialExtentsNode* next = n->fNext;
        n->fList = nullptr;
        n->fPrev = n->fNext = nullptr;
        n = next;
    }
}

TMaterialExtentsNode* TMaterialExtentsList::Intern(double value)
{
    TMaterialExtentsNode* n = fHead.fNext;
    while (n != &fTail && !(std::fabs(n->fValue - value) < kExtentTolerance))
        n = n->fNext;
    if (n == &fTail)
    {
        n = new TMaterialExtentsNode(this, value);
        n->fPrev = fTail.fPrev;
        n->fNext = &fTail;
        fTail.fPrev->fNext = n;
        fTail.fPrev = n;
    }
    n->AddRef();
    return n;
}

void TMaterialExtentsList::Unlink(TMaterialExtentsNode* node) noexcept
{
    node->fPrev->fNext = node->fNext;
    node->fNext->fPrev = node->fPrev;
    node->fPrev = node->fNext = nullptr;
}

int TMaterialExtentsList::Count() const noexcept
{
    int c = 0;
    for (const TMaterialExtentsNode* n = fHead.fNext; n != &fTail; n = n->fNext)
        ++c;
    return c;
}

TMaterialExtentsTable& TMaterialExtentsTable::Instance()
{
    if (!gExtents)
        gExtents.Set(std::unique_ptr<TMaterialExtentsTable>(new TMaterialExtentsTable()));
    return *gExtents.Get();
}

void TMaterialExtentsTable::ReleaseInstance()
{
    gExtents.Release();
}

TMaterialExtentsTable::~TMaterialExtentsTable()
{
    SY_ASSERT_NOTHROW(gExtents.Releasing(), "TMaterialExtentsTable is singleton");
}

void TMaterialExtents::Set(double length, double thickness, double height)
{
    TMaterialExtentsTable& t = TMaterialExtentsTable::Instance();
    // interned first, so that a value shared with the old one keeps its node
    TMaterialExtentsNode* l = t.InternLength(length);
    TMaterialExtentsNode* th = t.InternThickness(thickness);
    TMaterialExtentsNode* h = t.InternHeight(height);
    Clear();
    fLength = l;
    fThickness = th;
    fHeight = h;
}

bool TMaterialExtents::ReadFrom(IspDataBlockReader& block)
{
    double l = 0, t = 0, h = 0;
    if (!block.ReadDouble(l) || !block.ReadDouble(t) || !block.ReadDouble(h))
        return false;
    // A size beyond 100 m, or no number, has no neutral value to read as: it is
    // not taken, and the material keeps the one it has.
    auto within = [](double value) { return IsStoredLengthWithin(value, kMaxStoredExtent); };
    Set(within(l) ? l : GetLength(), within(t) ? t : GetThickness(), within(h) ? h : GetHeight());
    return true;
}

void TMaterialExtents::WriteTo(uint32_t tag, IspFieldWriter& writer) const
{
    writer.WriteDouble(tag, GetLength(), IspFieldWriter::DefaultX);
    writer.WriteDouble(tag, GetThickness(), IspFieldWriter::DefaultX);
    writer.WriteDouble(tag, GetHeight(), IspFieldWriter::DefaultX);
}

void TMaterialExtents::Clear()
{
    for (TMaterialExtentsNode** n : {&fLength, &fThickness, &fHeight})
        if (*n)
        {
            (*n)->Release();
            *n = nullptr;
        }
}

// ---------------------------------------------------------------- depiction nodes

std::string TmatDepictionNode::GetVariantName() const
{
    if (!fList || fIndex < 0 || fIndex >= static_cast<int>(fList->fNames.size()))
        return {};
    return fList->fNames[static_cast<size_t>(fIndex)];
}

std::string TmatDepictionNode::GetListName() const
{
    return fList ? fList->fName : std::string();
}

void TmatDepictionNode::Release()
{
    if (--fCount > 0)
        return;
    if (fPrev)
    {
        fPrev->fNext = fNext;
        fNext->fPrev = fPrev;
    }
    delete this;
}

TmatDepictionList::TmatDepictionList(std::string name, int32_t priority)
    : fName(std::move(name)), fPriority(priority)
{
    fHead.fNext = &fTail;
    fTail.fPrev = &fHead;
}

TmatDepictionList::~TmatDepictionList()
{
    for (TmatDepictionNode* n = fHead.fNext; n != &fTail;)
    {
        TmatDepictionNode* next = n->fNext;
        n->fList = nullptr;
        n->fPrev = n->fNext = nullptr;
        n = next;
    }
}

void TmatDepictionList::SetVariantNames(const std::vector<std::string>& names)
{
    fNames.clear();
    for (const std::string& n : names)
    {
        bool taken = false;
        for (const std::string& have : fNames)
            taken = taken || MatSameText(have, n);
        if (!taken)
            fNames.push_back(n);
    }
}

TmatDepictionNode* TmatDepictionList::FindNode(const std::string& listName, const std::string& variantName)
{
    if (listName != fName)
        return nullptr;
    int index = -1;
    for (size_t i = 0; i < fNames.size() && index < 0; ++i)
        if (MatSameText(fNames[i], variantName))
            index = static_cast<int>(i);
    if (index < 0)
        return nullptr;
    TmatDepictionNode* n = fHead.fNext;
    while (n != &fTail && n->fIndex != index)
        n = n->fNext;
    if (n == &fTail)
    {
        n = new TmatDepictionNode(this, index);
        n->fPrev = &fHead;
        n->fNext = fHead.fNext;
        fHead.fNext->fPrev = n;
        fHead.fNext = n;
    }
    n->AddRef();
    return n;
}

TmatDepictionTable& TmatDepictionTable::Instance()
{
    if (!gDepictions)
        gDepictions.Set(std::unique_ptr<TmatDepictionTable>(new TmatDepictionTable()));
    return *gDepictions.Get();
}

void TmatDepictionTable::ReleaseInstance()
{
    gDepictions.Release();
}

TmatDepictionTable::~TmatDepictionTable()
{
    SY_ASSERT_NOTHROW(gDepictions.Releasing(), "TmatDepictionTable is singleton");
}

TmatDepictionList* TmatDepictionTable::Register(const std::string& listName,
                                                const std::vector<std::string>& variantNames,
                                                int32_t priority)
{
    TmatDepictionList* list = nullptr;
    for (const auto& l : fLists)
        if (l->Name() == listName)
            list = l.get();
    if (!list)
    {
        fLists.push_back(std::make_unique<TmatDepictionList>(listName, priority));
        for (size_t i = fLists.size() - 1; i > 0 && fLists[i - 1]->Priority() > fLists[i]->Priority(); --i)
            std::swap(fLists[i - 1], fLists[i]);
        for (const auto& l : fLists)
            if (l->Name() == listName)
                list = l.get();
    }
    list->SetVariantNames(variantNames);
    return list;
}

TmatDepictionNode* TmatDepictionTable::FindNode(const std::string& listName, const std::string& variantName)
{
    for (const auto& l : fLists)
        if (TmatDepictionNode* n = l->FindNode(listName, variantName))
            return n;
    return nullptr;
}

// ---------------------------------------------------------------- depiction

TmatDepiction::~TmatDepiction()
{
    ReleaseNode();
    if (fParent)
        fParent->Release();
}

void TmatDepiction::ReleaseNode()
{
    if (fNode)
        fNode->Release();
    fNode = nullptr;
}

TMaterial* TmatDepiction::GetParent() const noexcept
{
    return fParent ? fParent->GetMaterial() : nullptr;
}

std::string TmatDepiction::GetVariantName() const
{
    if (fNode)
        return fNode->GetVariantName();
    // a material's own depiction has no parent, so this ends after one step
    if (TMaterial* p = GetParent(); p && &p->Depiction != this)
        return p->Depiction.GetVariantName();
    return VariantName;
}

std::string TmatDepiction::GetListName() const
{
    if (fNode)
        return fNode->GetListName();
    if (TMaterial* p = GetParent(); p && &p->Depiction != this)
        return p->Depiction.GetListName();
    return ListName;
}

bool TmatDepiction::ReadFrom(IspDataBlockReader& block)
{
    ReleaseNode();
    int32_t version = 0;
    if (!block.ReadInteger(version))
        return false;
    if (version > 1)
    {
        if (!block.ReadString(ListName) || !block.ReadString(VariantName))
            return true;
        fNode = TmatDepictionTable::Instance().FindNode(ListName, VariantName);
    }
    return true;
}

void TmatDepiction::WriteTo(uint32_t tag, IspFieldWriter& writer) const
{
    writer.WriteInteger(tag, kDepictionVersion, IspFieldWriter::DefaultX);
    writer.WriteString(tag, GetListName(), IspFieldWriter::DefaultX);
    writer.WriteString(tag, GetVariantName(), IspFieldWriter::DefaultX);
}

void TmatDepiction::SetParent(TMaterial* material)
{
    SetParentRef(material ? static_cast<TMaterialReference*>(material->GetProxy()) : nullptr);
}

void TmatDepiction::SetParentRef(TMaterialReference* reference)
{
    if (fParent)
        fParent->Release();
    fParent = nullptr;
    TMaterial* m = reference ? reference->GetMaterial() : nullptr;
    if (m && &m->Depiction != this && m->Depiction.ListName == ListName &&
        m->Depiction.VariantName == VariantName)
    {
        // the same depiction as the material's: follow the material from now on
        ReleaseNode();
        ListName = m->Depiction.GetListName();
        VariantName = m->Depiction.GetVariantName();
    }
    if (m && &m->Depiction == this)
    {
        // a material does not inherit from itself
        reference->Release();
        return;
    }
    fParent = reference;
}

void TmatDepiction::Assign(const TmatDepiction& other)
{
    if (&other == this)
        return;
    ReleaseNode();
    if (other.fNode)
    {
        fNode = other.fNode;
        fNode->AddRef();
    }
    if (fParent)
        fParent->Release();
    fParent = other.fParent;
    if (fParent)
        fParent->AddRef();
}

} // namespace sy
