/*
 * Turns objects below a root into report records and keeps the registry of the enumerators that do
 * it. A script element looks up its enumerator by name, then asks it for a schema and for the
 * records. Enumerate parks the context and callback in the enumerator, EnumerateObjects of the
 * tree or list class chooses the objects, and EnumerateRecord joins the providers' parts and hands
 * the result to the callback. The full schema has to be built before fields can be selected, which
 * RegisterEnumeratorWith sees to before it registers.
 */
#include "Reports/rptEnumerators.h"

#include "Persistence/spRefManager.h"
#include "ReportData/rptScriptErrors.h"
#include "Reports/rptContext.h"
#include "Utils/utlAssert.h"
#include "Utils/utlFormat.h"

#include <algorithm>

namespace sy
{

namespace
{

// Instance, Exists and Release share this slot, so Exists can test for a registry without creating
// one.
std::unique_ptr<TrptEnumerators>& EnumeratorsSlot()
{
    static std::unique_ptr<TrptEnumerators> instance;
    return instance;
}
bool gEnumeratorsReleasing = false;

std::string TrimBlanks(const std::string& s)
{
    // Cuts control characters as well as spaces. The cast to unsigned keeps bytes above 127, as in
    // UTF-8 text, from comparing as negative and being cut; a blank text ends with b == e and
    // gives an empty string.
    size_t b = 0;
    size_t e = s.size();
    while (b < e && static_cast<unsigned char>(s[b]) <= ' ')
        ++b;
    while (e > b && static_cast<unsigned char>(s[e - 1]) <= ' ')
        --e;
    return s.substr(b, e - b);
}

// Returned by reference so that TrptObjectIdScope can swap the pointer. It is one static for the
// whole process, not one per thread.
TrptObjectIds*& CurrentObjectIds()
{
    static TrptObjectIds* ids = nullptr;
    return ids;
}

} // namespace

int64_t ReportObjectAddr(const TObject* object)
{
    if (!object)
        return 0;
    // The registry handle wins over the id table; a handle of 0 means the object has none there.
    if (const TspId id = TspRefManager::Instance().GetId(object))
        return static_cast<int64_t>(id);
    TrptObjectIds* ids = CurrentObjectIds();
    return ids ? ids->IdOf(object) : 0;
}

// The initializer saves the old table before the body replaces it.
TrptObjectIdScope::TrptObjectIdScope(TrptObjectIds* ids) : fPrevious(CurrentObjectIds())
{
    CurrentObjectIds() = ids;
}

TrptObjectIdScope::~TrptObjectIdScope()
{
    // Restoring is right only if nested scopes end in reverse order, as local variables do.
    CurrentObjectIds() = fPrevious;
}

TObject* TrptEnumeratorContext::GetRootObject() const
{
    return Root ? Root->Root : nullptr;
}

// --- enumerators ---------------------------------------------------------------------------

TrptEnumerator::TrptEnumerator() : fSchema(std::make_unique<TrptTableSchema>()) {}

TrptEnumerator::~TrptEnumerator() = default;

void TrptEnumerator::SelectFields(TrptTableSchema& target, const TrptFieldNames& requested)
{
    for (int i = 0; i < requested.Count(); ++i)
    {
        // A clone is handed out, so the full schema keeps its own field for the next request.
        const TrptField* field = fSchema->Fields().Find(requested.Get(i));
        if (!field)
            throw EXMLScriptError(
                Format("Feld \"%s\" in Enumeratorklasse \"%s\" nicht gefunden", {requested.Get(i), Name()}));
        target.Fields().Add(field->Clone());
    }
}

std::unique_ptr<TrptTableSchema> TrptEnumerator::GetSchema(TrptEnumeratorContext& context)
{
    auto schema = std::make_unique<TrptTableSchema>();
    SelectFields(*schema, context.FieldNames);
    return schema;
}

void TrptExtensibleEnumerator::AddProvider(std::unique_ptr<TrptAttributeProvider> provider)
{
    if (provider)
        fProviders.push_back(std::move(provider));
}

void TrptExtensibleEnumerator::BuildSchema()
{
    // Adds to whatever the schema already holds, so it belongs after the last AddProvider and is
    // meant to run once per enumerator.
    for (const auto& provider : fProviders)
        fSchema->AddFields(provider->GetSchema());
}

void TrptExtensibleEnumerator::EnumerateRecord(TObject* object)
{
    // the providers' records joined in their order; the first is taken as
    // it is, the others' values are moved over
    std::unique_ptr<TrptTableRecord> record;
    for (const auto& provider : fProviders)
    {
        // Each provider receives the complete list of requested names, including those that belong
        // to other providers.
        std::unique_ptr<TrptTableRecord> part = provider->CreateRecord(object, fContext->FieldNames);
        if (!part)
            continue;
        if (!record)
            record = std::move(part);
        else
            record->TakeFields(std::move(*part));
    }
    // An object for which no provider made a part still yields an empty record, so the callback
    // runs once per accepted object.
    if (!record)
        record = std::make_unique<TrptTableRecord>();
    EmitRecord(std::move(record));
}

void TrptExtensibleEnumerator::EmitRecord(std::unique_ptr<TrptTableRecord> record)
{
    (*fCallback)(std::move(record));
}

void TrptExtensibleEnumerator::Enumerate(TrptEnumeratorContext& context, const TrptRecordCallback& callback)
{
    // the enumeration's state lives in the enumerator while it runs
    struct TEnd
    {
        // The destructor clears both pointers even when a provider or the callback throws. Because
        // they are members, one enumerator can run only one enumeration at a time.
        TrptExtensibleEnumerator& e;
        ~TEnd()
        {
            e.fContext = nullptr;
            e.fCallback = nullptr;
        }
    } end{*this};
    fContext = &context;
    fCallback = &callback;
    // Without a report context this sets nullptr, which also hides the table of an enclosing
    // scope: objects outside the registry then get 0.
    const TrptObjectIdScope ids(context.ReportContext ? &context.ReportContext->ObjectIds() : nullptr);
    EnumerateObjects();
}

// --- trees -----------------------------------------------------------------------------------

void TrptTreeWalker::Visit(TObject* node)
{
    fEnumerator->VisitObject(node);
}

void TrptTreeWalker::Walk(TObject* root, TutlChildrenEnumerator& enumerator)
{
    // A walk that ended by an exception leaves its nodes on the path, so a new one starts by
    // clearing it.
    fPath.clear();
    Visit(root);
    fPath.push_back(root);
    WalkChildren(root, enumerator, nullptr);
    fPath.pop_back();
}

void TrptTreeWalker::WalkChildren(TObject* node, TutlChildrenEnumerator& enumerator,
                                  const TutlChildrenEnumeratorProvider* /*provider*/)
{
    // The path includes the root and the node itself. With a limit of 256, the 257th node on a
    // path is still visited but throws here, even if it has no children.
    if (static_cast<int>(fPath.size()) > kMaxDepth)
        throw EXMLScriptError(Format("Die Objektstruktur ist tiefer als %d Ebenen", {kMaxDepth}));
    const TutlNodeList children = enumerator.GetChildren(node);
    for (TObject* child : children)
    {
        // an object that contains itself, directly or further down, is
        // listed once: walking into it again would never end
        if (std::find(fPath.begin(), fPath.end(), child) != fPath.end())
            continue;
        Visit(child);
        // The path holds only the ancestors, so a node shared by two parents is visited under
        // both. With A > B > A, the inner A is skipped.
        fPath.push_back(child);
        WalkChildren(child, enumerator, nullptr);
        fPath.pop_back();
    }
}

std::unique_ptr<TrptTreeWalker> TrptTreeEnumerator::CreateWalker()
{
    return std::make_unique<TrptTreeWalker>(*this);
}

void TrptTreeEnumerator::VisitObject(TObject* object)
{
    // A rejected object loses only its record; the walker still goes on to its children.
    if (AcceptsObject(object))
        EnumerateRecord(object);
}

void TrptTreeEnumerator::EnumerateObjects()
{
    const std::unique_ptr<TrptTreeWalker> walker = CreateWalker();
    const std::unique_ptr<TutlChildrenEnumerator> children = CreateChildrenEnumerator();
    walker->Walk(GetContext()->GetRootObject(), *children);
}

// --- lists -------------------------------------------------------------------------------------

void TrptListEnumerator::EnumerateObjects()
{
    // A cross cast, since IrptObjectList does not derive from TObject. A null root or one that is
    // no list gives no records and no error.
    auto* list = dynamic_cast<IrptObjectList*>(GetContext()->GetRootObject());
    if (!list)
        return;
    for (int i = 0; i < list->Count(); ++i)
        if (TObject* item = list->GetItem(i); AcceptsItem(item))
            EnumerateRecord(item);
}

void TrptCustomListEnumerator::EnumerateObjects()
{
    // For roots that are not lists themselves: the derived class supplies the iterator, and
    // nullptr means no records.
    const std::unique_ptr<TrptCustomListIterator> iterator = CreateIterator(GetContext()->GetRootObject());
    if (!iterator)
        return;
    for (int i = 0; i < iterator->Count(); ++i)
        if (TObject* item = iterator->GetItem(i); AcceptsItem(item))
            EnumerateRecord(item);
}

// --- registry ----------------------------------------------------------------------------------

TrptEnumerators& TrptEnumerators::Instance()
{
    auto& slot = EnumeratorsSlot();
    if (!slot)
        slot = std::make_unique<TrptEnumerators>();
    return *slot;
}

bool TrptEnumerators::Exists() noexcept
{
    return EnumeratorsSlot() != nullptr;
}

void TrptEnumerators::Release()
{
    gEnumeratorsReleasing = true;
    EnumeratorsSlot().reset();
    gEnumeratorsReleasing = false;
}

TrptEnumerators::~TrptEnumerators()
{
    // A registry outside the slot may be destroyed at will; the one in the slot passes only while
    // Release has set the flag.
    SY_ASSERT_NOTHROW(this != EnumeratorsSlot().get() || gEnumeratorsReleasing,
                      "TrptEnumerators is singleton");
}

void TrptEnumerators::Register(std::unique_ptr<TrptEnumerator> enumerator)
{
    if (!enumerator)
        return;
    // The name must be read before the pointer is moved away. A duplicate name is stored too, but
    // Find stops at the first.
    std::string name = enumerator->Name();
    fItems.emplace_back(std::move(name), std::move(enumerator));
}

TrptEnumerator* TrptEnumerators::Find(const std::string& name) const
{
    for (const auto& [n, e] : fItems)
        if (SameTextAscii(n, name))
            return e.get();
    return nullptr;
}

// --- "dbenumerator" ----------------------------------------------------------------------------

void TrptEnumeratorInstance::ReadAttributes(TReportScriptScanner& scanner)
{
    TXMLScriptElement::ReadAttributes(scanner);
    fContext.ReportContext = &scanner.GetContext();
    const std::string className = scanner.GetAttribute("class");
    // A failed lookup is reported only at the end, so a bad root or missing fields are named
    // first.
    fContext.Enumerator = TrptEnumerators::Instance().Find(className);
    const std::string root = scanner.GetAttribute("root");
    fContext.Root = nullptr;
    // An unknown name leaves Root null and ends in the script error below, while an item of
    // another type is a cast error.
    if (TrptCustomContextItem* item = scanner.GetContext().FindItem(root))
    {
        fContext.Root = dynamic_cast<TrptRootContextItem*>(item);
        if (!fContext.Root)
            throw EInvalidCast("Invalid class typecast");
    }
    std::string rest = scanner.GetAttribute("fields");
    while (true)
    {
        // "A, B" gives A and B. An empty item ends the list, so "A,,B" gives only A. Without a
        // comma, substr takes the whole rest.
        const size_t comma = rest.find(',');
        const std::string item = TrimBlanks(rest.substr(0, comma));
        if (item.empty())
            break;
        fContext.FieldNames.Add(item);
        if (comma == std::string::npos)
            break;
        rest.erase(0, comma + 1);
    }
    if (!fContext.Root)
        throw EXMLScriptError(
            Format("Ungültiges root-Attribut \"%s\" in Enumeratorelement \"%s\"", {root, fName}));
    if (fContext.FieldNames.Count() == 0)
        throw EXMLScriptError(Format("Enumeratorelement \"%s\" definiert keine Feldnamen", {fName}));
    if (!fContext.Enumerator)
        throw EXMLScriptError(Format("Enumeratorklasse \"%s\" nicht definiert", {className}));
}

std::unique_ptr<TrptTableSchema> TrptEnumeratorInstance::GetSchema()
{
    // Relies on ReadAttributes having finished without an exception, which guarantees an
    // enumerator and a root.
    return fContext.Enumerator->GetSchema(fContext);
}

void TrptEnumeratorInstance::Enumerate(const TrptRecordCallback& callback)
{
    fContext.Enumerator->Enumerate(fContext, callback);
}

void RegisterEnumeratorWith(std::unique_ptr<TrptExtensibleEnumerator> enumerator,
                            std::unique_ptr<TrptAttributeProvider> provider)
{
    // The order matters: Prepare builds the schema from the providers present, and Register takes
    // the pointer away.
    enumerator->AddProvider(std::move(provider));
    enumerator->Prepare();
    TrptEnumerators::Instance().Register(std::move(enumerator));
}

void RegisterEnumeratorEntities()
{
    TrptScriptEntityFactories::Instance().Register(
        std::make_unique<TrptSimpleEntityFactory<TrptEnumeratorInstance>>("dbenumerator"));
}

} // namespace sy
