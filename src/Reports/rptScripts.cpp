/*
 * Reads report scripts into a tree of elements and offers searches over it. The scanner pulls
 * parts from the XML parser and passes tags to TrptScript, which has a registered factory create
 * each element and hangs it below fCurrent, the innermost open element. Elements read their
 * attributes and content from the scanner while it is on their tag, so loading order matters.
 * Included files are scanned by a scanner of their own but share the tree, the context and the
 * name references. Factories must be registered before a script that uses their elements is
 * loaded.
 */
#include "Reports/rptScripts.h"

#include "ReportData/rptRecords.h"
#include "ReportData/rptScriptErrors.h"
#include "Utils/utlAssert.h"
#include "Utils/utlFormat.h"
#include "Utils/utlMessageSink.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

namespace sy
{

// --- element lists -----------------------------------------------------------------

TXMLScriptElementList::~TXMLScriptElementList()
{
    // Last first: elements undo what they did while read (tables, scopes).
    fItems.clear();
    // A vector's own destructor promises no order, hence the loop: children A, B, C are freed as
    // C, B, A.
    while (!fOwned.empty())
        fOwned.pop_back();
}

void TXMLScriptElementList::Add(TXMLScriptElement* element)
{
    // A list either owns everything in it or nothing. A plain pointer added to an owning list
    // would have no entry in fOwned and never be freed by it.
    SY_ASSERT(!fOwning, "PRE: a child list adopts its elements");
    fItems.push_back(element);
}

void TXMLScriptElementList::Adopt(std::unique_ptr<TXMLScriptElement> element)
{
    SY_ASSERT(fOwning, "PRE: a result list does not own");
    // The plain pointer is taken before the move empties the unique_ptr.
    fItems.push_back(element.get());
    fOwned.push_back(std::move(element));
}

// --- elements ------------------------------------------------------------------------

TXMLScriptElement::TXMLScriptElement() = default;

TXMLScriptElement::~TXMLScriptElement() = default;

void TXMLScriptElement::Attach(TXMLScriptElement* parent, TrptContext* context)
{
    fParent = parent;
    fContext = context;
    // The root has depth 1 and its children 2; HandleTag checks this value against the nesting
    // limit.
    fDepth = parent ? parent->fDepth + 1 : 1;
}

void TXMLScriptElement::ReadAttributes(TReportScriptScanner& scanner)
{
    fName = scanner.GetAttribute("name");
    // Registering makes the element findable by name for those read later, so an override that
    // skips this method must register itself.
    scanner.References().Add(fName, this);
}

void TXMLScriptElement::Execute(TReportScriptScanner&) {}

// Called by HandleEndTag, after the children were read. HandleTag does not call it for an empty
// tag.
void TXMLScriptElement::EndElement(TReportScriptScanner&) {}

// --- references ------------------------------------------------------------------------

TXMLScriptElement* TXMLReferenceList::Find(const std::string& name, const TClassInfo& cls) const
{
    // The first match in list order wins. Derived classes match as well, and an entry with the
    // right name but another class is passed over, so elements of unrelated classes can share a
    // name.
    for (const auto& e : fItems)
        if (e.Name == name && e.Element->InheritsFrom(cls))
            return e.Element;
    return nullptr;
}

void TXMLReferenceList::Remove(const TXMLScriptElement* element)
{
    // Entries hold plain pointers, so an element that is freed while the list is still searched
    // must be taken out first. All its entries go, whatever their names.
    std::erase_if(fItems, [element](const TEntry& e) { return e.Element == element; });
}

// --- scanner ------------------------------------------------------------------------------

TReportScriptScanner::TReportScriptScanner()
    : fOwnReferences(std::make_unique<TXMLReferenceList>()), fReferences(fOwnReferences.get())
{
}

// The list is borrowed and must outlive this scanner; fOwnReferences stays empty.
TReportScriptScanner::TReportScriptScanner(TXMLReferenceList& references) : fReferences(&references) {}

TReportScriptScanner::~TReportScriptScanner() = default;

void TReportScriptScanner::Scan(std::string_view bytes, IXMLScriptTagHandler& handler)
{
    // Malformed XML is scanned as far as it was read, like a pull scanner
    // delivers its parts up to the fault.
    fParser.Load(bytes);
    // A handler may itself move the parser on through NextPart, for example to take an element's
    // content. The loop then continues behind whatever was consumed.
    while (fParser.Next())
    {
        switch (fParser.Kind())
        {
        case TXmlPartKind::StartTag:
            handler.HandleTag(*this, fParser.Name(), false);
            break;
        case TXmlPartKind::EmptyTag:
            handler.HandleTag(*this, fParser.Name(), true);
            break;
        case TXmlPartKind::EndTag:
            handler.HandleEndTag(*this);
            break;
        // Content and other parts that no element has taken are dropped here.
        default:
            break;
        }
        // An element that stepped into its content may have reached the end.
        if (fParser.AtEnd())
            break;
    }
}

std::string TReportScriptScanner::GetAttribute(const std::string& name)
{
    return GetContext().Expand(GetRawAttribute(name));
}

std::string TReportScriptScanner::GetRawAttribute(const std::string& name) const
{
    const char* v = fParser.Attribute(name.c_str());
    // A missing attribute and an empty one both give an empty string; HasAttribute tells them
    // apart.
    return v ? std::string(v) : std::string();
}

bool TReportScriptScanner::HasAttribute(const std::string& name) const
{
    return fParser.Attribute(name.c_str()) != nullptr;
}

bool TReportScriptScanner::NextPart()
{
    return fParser.Next();
}

bool TReportScriptScanner::IsContent() const
{
    return !fParser.AtEnd() && fParser.Kind() == TXmlPartKind::Content;
}

bool TReportScriptScanner::IsEmptyTag() const
{
    return !fParser.AtEnd() && fParser.Kind() == TXmlPartKind::EmptyTag;
}

bool TReportScriptScanner::NextPartIsContent() const
{
    TXmlPartKind kind;
    // Looks ahead without moving, so the current tag stays current.
    return fParser.PeekKind(kind) && kind == TXmlPartKind::Content;
}

bool TReportScriptScanner::IsCData() const
{
    return !fParser.AtEnd() && fParser.Kind() == TXmlPartKind::CData;
}

std::string TReportScriptScanner::GetContent()
{
    return GetContext().Expand(GetRawContent());
}

std::string TReportScriptScanner::GetRawContent() const
{
    return fParser.Content();
}

TprtDocument* TrptScriptScanner::GetDocument()
{
    return fScript.GetDocument();
}

TrptContext& TrptScriptScanner::GetContext()
{
    return fScript.GetContext();
}

// --- scripts --------------------------------------------------------------------------------

TrptScript::TrptScript() : fScanner(std::make_unique<TrptScriptScanner>(*this)) {}

TrptScript::~TrptScript()
{
    // The tree goes before the scanner: elements undo their effects on
    // freeing and may still look at what the script holds.
    fCurrent = nullptr;
    fRoot.reset();
}

bool ReadScriptFile(const std::string& fileName, std::string& bytes)
{
    std::error_code ec;
    // False means only that there is no regular file of this name, a directory included; each
    // caller reports that in its own way. Files that exist but cannot be read, or are too large,
    // raise an Exception instead.
    if (!std::filesystem::is_regular_file(fileName, ec))
        return false;
    const auto size = std::filesystem::file_size(fileName, ec);
    // Must precede the size check: on failure file_size returns the largest possible value, which
    // would be reported as a file that is too large.
    if (ec)
        throw Exception(Format("Die Datei \"%s\" kann nicht gelesen werden", {fileName}));
    if (size > kMaxScriptFileSize)
        throw Exception(Format("Die Datei \"%s\" ist zu groß", {fileName}));
    std::ifstream in(fileName, std::ios::binary);
    if (!in)
        throw Exception(Format("Die Datei \"%s\" kann nicht geöffnet werden", {fileName}));
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (in.bad())
        throw Exception(Format("Die Datei \"%s\" kann nicht gelesen werden", {fileName}));
    return true;
}

bool TrptScript::Load(const std::string& fileName)
{
    std::string bytes;
    if (!ReadScriptFile(fileName, bytes))
    {
        MessageSink().ShowError(Format("Scriptdatei \"%s\" nicht gefunden!", {fileName}));
        return false;
    }
    std::error_code ec;
    const std::string canonical = std::filesystem::weakly_canonical(fileName, ec).string();
    // The main file goes on the list so that an include leading back to it is noticed. The
    // canonical form makes different spellings such as "sub/../a.xml" and "a.xml" equal.
    fOpenFiles.push_back(ec ? fileName : canonical);
    struct TPop
    {
        std::vector<std::string>& Files;
        // Runs on exceptions too, so a failed load leaves no entry behind.
        ~TPop() { Files.pop_back(); }
    } pop{fOpenFiles};
    LoadFromText(bytes);
    return true;
}

void TrptScript::IncludeFile(const std::string& path, int maxDepth)
{
    std::error_code ec;
    const std::string canonical = std::filesystem::weakly_canonical(path, ec).string();
    const std::string key = ec ? path : canonical;
    // Only files still being read are on the list. A script may thus include the same file twice
    // in a row, while A including B including A is refused.
    if (std::find(fOpenFiles.begin(), fOpenFiles.end(), key) != fOpenFiles.end())
        throw EXMLScriptError(Format("Skript \"%s\" bindet sich selbst ein", {path}));
    // After Load the list already holds the main file. With maxDepth 2, main may include a and a
    // may include b (sizes 1 and 2), but an include from b finds size 3 and fails.
    if (static_cast<int>(fOpenFiles.size()) > maxDepth)
        throw EXMLScriptError(
            Format("Eingebundene Skripte sind tiefer als %d Ebenen verschachtelt", {maxDepth}));
    std::string bytes;
    if (!ReadScriptFile(path, bytes))
        throw EXMLScriptError(Format("Eingebundenes Skript \"%s\" konnte nicht gelesen werden", {path}));
    fOpenFiles.push_back(key);
    // Tags of the included file become children of the element open now. It is restored afterwards
    // even if the included text leaves elements open, closes too many or throws.
    TXMLScriptElement* container = fCurrent;
    struct TRestore
    {
        TrptScript& Script;
        TXMLScriptElement* Container;
        ~TRestore()
        {
            Script.fOpenFiles.pop_back();
            Script.fCurrent = Container;
        }
    } restore{*this, container};
    // The outer scanner is still in the middle of its own text, so a second one is needed. Sharing
    // the references lets names defined on either side be found on the other.
    TrptScriptScanner scanner(*this, fScanner->References());
    scanner.Scan(bytes, *this);
}

void TrptScript::LoadFromText(std::string_view bytes)
{
    fScanner->Scan(bytes, *this);
}

void TrptScript::HandleTag(TReportScriptScanner& scanner, const std::string& name, bool empty)
{
    // Only the first such tag makes the root; once there is one, the name is looked up among the
    // factories like any other.
    if (name == "reportscript" && !fRoot)
    {
        auto root = std::make_unique<TrptScriptInstance>();
        root->Attach(nullptr, &GetContext());
        fRoot = std::move(root);
        fRoot->Initialize();
        fRoot->ReadAttributes(scanner);
        if (!empty)
            fCurrent = fRoot.get();
        return;
    }
    TrptScriptEntityFactory* factory = TrptScriptEntityFactories::Instance().Find(name);
    // Without an open element there is no parent to adopt the new one, so a tag before the root or
    // after its end fails like an unknown name.
    if (!factory || !fCurrent)
        throw EXMLScriptError(Format("Unbekanntes Scriptelement \"%s\" gelesen", {name}));
    // The parent's depth is tested, so the deepest element allowed has exactly kMaxScriptDepth.
    // The limit also bounds the recursion of the tree walkers, and an included file goes on
    // counting from its container.
    if (fCurrent->Depth() >= kMaxScriptDepth)
        throw EXMLScriptError(
            Format("Scriptelement \"%s\" ist zu tief verschachtelt (mehr als %d Ebenen)", {name, kMaxScriptDepth}));
    std::unique_ptr<TXMLScriptElement> element = factory->CreateElement(scanner, fCurrent);
    if (!element)
        return;
    TXMLScriptElement* e = element.get();
    fCurrent->Children().Adopt(std::move(element));
    // An empty tag has no end tag to close it, so it must not become the current element.
    if (!empty)
        fCurrent = e;
}

void TrptScript::HandleEndTag(TReportScriptScanner& scanner)
{
    if (!fCurrent)
        return;
    TXMLScriptElement* closing = fCurrent;
    closing->EndElement(scanner);
    // The parent comes from the element saved above, not from fCurrent, which EndElement could
    // have changed. Closing the root leaves fCurrent null.
    fCurrent = closing->GetParent();
}

std::unique_ptr<TXMLScriptElementList> TrptScript::FindElements(const TClassInfo& cls,
                                                                TXMLScriptElement* start) const
{
    // The result borrows its elements and is valid only as long as the tree. The start element
    // itself is not examined, and without a root the list is empty.
    auto result = std::make_unique<TXMLScriptElementList>(false);
    TXMLElementTreeQuery query(*result, cls);
    if (start)
        query.WalkChildren(start);
    else if (fRoot)
        query.Walk(fRoot.get());
    return result;
}

// --- walkers ----------------------------------------------------------------------------------

void TXMLElementTreeWalker::Walk(TXMLScriptElement* element)
{
    EnterElement(element);
    // Visiting before the children gives query results in document order.
    VisitElement(element);
    WalkChildren(element);
    LeaveElement(element);
}

void TXMLElementTreeWalker::WalkChildren(TXMLScriptElement* element)
{
    const TXMLScriptElementList& children = element->Children();
    for (int i = 0; i < children.Count(); ++i)
        Walk(children.Items(i));
}

void TXMLElementTreeQuery::VisitElement(TXMLScriptElement* element)
{
    // Compares class identity, so derived classes do not match: a search for TrptReportTableRow
    // skips a TrptReportTableHeaderRow, which TXMLReferenceList::Find would accept.
    if (&element->ClassType() == &fClass)
        fResult.Add(element);
}

// --- factory registry ------------------------------------------------------------------------

namespace
{
std::unique_ptr<TrptScriptEntityFactories>& FactorySlot()
{
    // A local static is created on first use, so registration does not depend on the
    // initialization order of other source files.
    static std::unique_ptr<TrptScriptEntityFactories> instance;
    return instance;
}
bool gReleasingFactories = false;
} // namespace

TrptScriptEntityFactories& TrptScriptEntityFactories::Instance()
{
    // After Release the next call builds a new, empty registry, and the factories have to be
    // registered again.
    if (!FactorySlot())
        FactorySlot() = std::make_unique<TrptScriptEntityFactories>();
    return *FactorySlot();
}

void TrptScriptEntityFactories::Release()
{
    gReleasingFactories = true;
    FactorySlot().reset();
    gReleasingFactories = false;
}

TrptScriptEntityFactories::~TrptScriptEntityFactories()
{
    // The shared instance may go only through Release, which raises the flag around the deletion.
    SY_ASSERT_NOTHROW(this != FactorySlot().get() || gReleasingFactories, "TrptScriptEntityFactories is singleton");
}

void TrptScriptEntityFactories::Register(std::unique_ptr<TrptScriptEntityFactory> factory)
{
    std::string name;
    factory->GetElementName(name);
    fItems.push_back({std::move(name), std::move(factory)});
}

TrptScriptEntityFactory* TrptScriptEntityFactories::Find(const std::string& name) const
{
    // The first entry wins, so a second factory registered under the same name is never reached.
    for (const auto& e : fItems)
        if (SameTextAscii(e.Name, name))
            return e.Factory.get();
    return nullptr;
}

} // namespace sy
