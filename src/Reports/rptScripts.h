#pragma once
// Report scripts: XML files whose elements are created by factories
// registered under their element names. Reading a script is running it:
// data elements do their work while they are read, in document order, so an
// element can only use what earlier elements produced. Elements refer to
// one another by exact name through the script's reference list.

#include "Printing/prtDocuments.h"
#include "Reports/rptContext.h"
#include "Utils/utlRtti.h"
#include "Utils/utlXmlParts.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace sy
{

class TXMLScriptElement;
class TReportScriptScanner;

// Deepest element nesting a script may have. Freeing, walking and
// searching the element tree recurse; a hostile file must not be able to
// exhaust the stack.
inline constexpr int kMaxScriptDepth = 200;
// Largest script file read (bytes).
inline constexpr size_t kMaxScriptFileSize = size_t(64) << 20;

// Owning when created for an element's children; a result list does not own.
class TXMLScriptElementList
{
public:
    explicit TXMLScriptElementList(bool owning) : fOwning(owning) {}
    ~TXMLScriptElementList();
    TXMLScriptElementList(const TXMLScriptElementList&) = delete;
    TXMLScriptElementList& operator=(const TXMLScriptElementList&) = delete;

    // A result list refers to elements; a child list takes them over.
    void Add(TXMLScriptElement* element);
    void Adopt(std::unique_ptr<TXMLScriptElement> element);
    int Count() const noexcept { return static_cast<int>(fItems.size()); }
    TXMLScriptElement* Items(int index) const { return fItems.at(static_cast<size_t>(index)); }
    bool IsOwning() const noexcept { return fOwning; }

private:
    bool fOwning;
    std::vector<TXMLScriptElement*> fItems;
    std::vector<std::unique_ptr<TXMLScriptElement>> fOwned;
};

class TXMLScriptElement : public TObject
{
    SY_CLASS(TXMLScriptElement, TObject)

    TXMLScriptElement();
    ~TXMLScriptElement() override;
    TXMLScriptElement(const TXMLScriptElement&) = delete;
    TXMLScriptElement& operator=(const TXMLScriptElement&) = delete;

    TXMLScriptElement* GetParent() const noexcept { return fParent; }
    TXMLScriptElementList& Children() noexcept { return fChildren; }
    const TXMLScriptElementList& Children() const noexcept { return fChildren; }
    TrptContext* GetContext() const noexcept { return fContext; }
    const std::string& GetName() const noexcept { return fName; }
    int Depth() const noexcept { return fDepth; }

    virtual void Initialize() {}
    // The base reads "name" and enters the element into the reference list
    // (also with an empty name).
    virtual void ReadAttributes(TReportScriptScanner& scanner);
    virtual void Execute(TReportScriptScanner& scanner);
    virtual void EndElement(TReportScriptScanner& scanner);

    // Sets parent and context; called by the factories before Initialize.
    void Attach(TXMLScriptElement* parent, TrptContext* context);

protected:
    std::string fName;

private:
    TXMLScriptElement* fParent = nullptr;
    TXMLScriptElementList fChildren{true};
    TrptContext* fContext = nullptr;
    int fDepth = 1;
};

class TXMLReferenceList
{
public:
    void Add(const std::string& name, TXMLScriptElement* element) { fItems.push_back({name, element}); }
    // The first element of exactly that name that is an instance of the
    // class or of a class derived from it; nullptr when there is none.
    TXMLScriptElement* Find(const std::string& name, const TClassInfo& cls) const;
    template <class T> T* Find(const std::string& name) const
    {
        return static_cast<T*>(Find(name, T::StaticClass()));
    }
    void Remove(const TXMLScriptElement* element);
    int Count() const noexcept { return static_cast<int>(fItems.size()); }

private:
    struct TEntry
    {
        std::string Name;
        TXMLScriptElement* Element;
    };
    std::vector<TEntry> fItems;
};

// Receives the tags a scanner reads.
class IXMLScriptTagHandler
{
public:
    virtual void HandleTag(TReportScriptScanner& scanner, const std::string& name, bool empty) = 0;
    virtual void HandleEndTag(TReportScriptScanner& scanner) = 0;

protected:
    ~IXMLScriptTagHandler() = default;
};

class TReportScriptScanner
{
public:
    // Creates and owns a reference list.
    TReportScriptScanner();
    // Resolves against, and adds to, the list of an including script.
    explicit TReportScriptScanner(TXMLReferenceList& references);
    virtual ~TReportScriptScanner();
    TReportScriptScanner(const TReportScriptScanner&) = delete;
    TReportScriptScanner& operator=(const TReportScriptScanner&) = delete;

    TXMLReferenceList& References() noexcept { return *fReferences; }
    virtual TprtDocument* GetDocument() = 0;
    virtual TrptContext& GetContext() = 0;

    // Scans the bytes and hands every start, empty and end tag to the handler.
    void Scan(std::string_view bytes, IXMLScriptTagHandler& handler);

    // Reading operations for the elements' ReadAttributes.
    std::string GetAttribute(const std::string& name);
    std::string GetRawAttribute(const std::string& name) const;
    bool HasAttribute(const std::string& name) const;
    // Advances by one part; false at the end of the file.
    bool NextPart();
    bool IsContent() const;
    // The current tag is an empty tag ("<column/>").
    bool IsEmptyTag() const;
    // The next part is character content (the current part stays).
    bool NextPartIsContent() const;
    bool IsCData() const;
    std::string GetContent();
    std::string GetRawContent() const;
    // The name of the current tag (empty for other parts).
    std::string CurrentTagName() const { return fParser.Name(); }

private:
    std::unique_ptr<TXMLReferenceList> fOwnReferences;
    TXMLReferenceList* fReferences;
    TXmlPullParser fParser;
};

class TrptScript;

class TrptScriptScanner : public TReportScriptScanner
{
public:
    explicit TrptScriptScanner(TrptScript& script) : fScript(script) {}
    // A scanner of an included file: it shares the script's reference list.
    TrptScriptScanner(TrptScript& script, TXMLReferenceList& references)
        : TReportScriptScanner(references), fScript(script)
    {
    }
    TprtDocument* GetDocument() override;
    TrptContext& GetContext() override;
    TrptScript& GetScript() noexcept { return fScript; }

private:
    TrptScript& fScript;
};

class TrptScriptInstance : public TXMLScriptElement
{
    SY_CLASS(TrptScriptInstance, TXMLScriptElement)
};

// "dbscript": a grouping element.
class TrptDatabaseScript : public TXMLScriptElement
{
    SY_CLASS(TrptDatabaseScript, TXMLScriptElement)
};

class TrptScript : public TObject, public IprtDocumentOwned, private IXMLScriptTagHandler
{
    SY_CLASS(TrptScript, TObject)

    TrptScript();
    ~TrptScript() override;
    TrptScript(const TrptScript&) = delete;
    TrptScript& operator=(const TrptScript&) = delete;

    virtual TrptContext& GetContext() = 0;
    TprtDocument* GetDocument() const noexcept { return fDocument; }
    void SetDocument(TprtDocument* document) override { fDocument = document; }
    TrptScriptScanner& GetScanner() noexcept { return *fScanner; }
    TXMLScriptElement* GetRoot() const noexcept { return fRoot.get(); }
    TXMLScriptElement* GetCurrent() const noexcept { return fCurrent; }

    // False, after the message "Scriptdatei \"%s\" nicht gefunden!", when
    // the file does not exist; errors inside the file raise exceptions.
    bool Load(const std::string& fileName);
    // Runs the script from its bytes (tests, fuzzing, included scripts).
    void LoadFromText(std::string_view bytes);
    // Reads the script file at path (already resolved) into the element
    // being read, as if its elements stood there; its names join the
    // reference list. A file that is being read already (an include cycle)
    // or includes nested deeper than kMaxIncludeDepth raise EXMLScriptError.
    void IncludeFile(const std::string& path, int maxDepth);

    // Every element whose class is exactly cls, in pre-order; from the root
    // (included) when start is nullptr, else start's descendants.
    std::unique_ptr<TXMLScriptElementList> FindElements(const TClassInfo& cls, TXMLScriptElement* start) const;

private:
    void HandleTag(TReportScriptScanner& scanner, const std::string& name, bool empty) override;
    void HandleEndTag(TReportScriptScanner& scanner) override;

    TprtDocument* fDocument = nullptr;
    std::unique_ptr<TrptScriptScanner> fScanner;
    // the script files being read, outermost first
    std::vector<std::string> fOpenFiles;
    std::unique_ptr<TXMLScriptElement> fRoot;
    TXMLScriptElement* fCurrent = nullptr;
};

class TrptContextBasedScript : public TrptScript
{
    SY_CLASS(TrptContextBasedScript, TrptScript)

    TrptContext& GetContext() override { return fContext; }

private:
    TrptContext fContext;
};

class TrptScriptEntityFactory
{
public:
    virtual ~TrptScriptEntityFactory() = default;
    virtual void GetElementName(std::string& name) const = 0;
    // Creates the element with the scanner's current element as parent,
    // runs Initialize and ReadAttributes, and hands it over; nullptr for a
    // tag that makes no element of its own ("include").
    virtual std::unique_ptr<TXMLScriptElement> CreateElement(TReportScriptScanner& scanner,
                                                             TXMLScriptElement* parent) = 0;
};

// Creates an element of class T: parent and context first, then Initialize
// and ReadAttributes. An element that fails while reading leaves the
// reference list again before it is freed.
template <class T>
std::unique_ptr<TXMLScriptElement> CreateScriptElement(TReportScriptScanner& scanner, TXMLScriptElement* parent)
{
    auto element = std::make_unique<T>();
    element->Attach(parent, &scanner.GetContext());
    try
    {
        element->Initialize();
        element->ReadAttributes(scanner);
    }
    catch (...)
    {
        scanner.References().Remove(element.get());
        throw;
    }
    return element;
}

template <class T> class TrptSimpleEntityFactory : public TrptScriptEntityFactory
{
public:
    explicit TrptSimpleEntityFactory(std::string name) : fName(std::move(name)) {}
    void GetElementName(std::string& name) const override { name = fName; }
    std::unique_ptr<TXMLScriptElement> CreateElement(TReportScriptScanner& scanner,
                                                     TXMLScriptElement* parent) override
    {
        return CreateScriptElement<T>(scanner, parent);
    }

private:
    std::string fName;
};

class TrptScriptEntityFactories
{
public:
    static TrptScriptEntityFactories& Instance();
    static void Release();

    TrptScriptEntityFactories() = default;
    ~TrptScriptEntityFactories();
    TrptScriptEntityFactories(const TrptScriptEntityFactories&) = delete;
    TrptScriptEntityFactories& operator=(const TrptScriptEntityFactories&) = delete;

    void Register(std::unique_ptr<TrptScriptEntityFactory> factory);
    // The first factory of that name, letter case ignored.
    TrptScriptEntityFactory* Find(const std::string& name) const;
    int Count() const noexcept { return static_cast<int>(fItems.size()); }

private:
    struct TEntry
    {
        std::string Name;
        std::unique_ptr<TrptScriptEntityFactory> Factory;
    };
    std::vector<TEntry> fItems;
};

// Walks an element tree: enter, visit, the children, leave.
class TXMLElementTreeWalker
{
public:
    virtual ~TXMLElementTreeWalker() = default;
    virtual void EnterElement(TXMLScriptElement*) {}
    virtual void VisitElement(TXMLScriptElement*) {}
    virtual void LeaveElement(TXMLScriptElement*) {}
    void Walk(TXMLScriptElement* element);
    void WalkChildren(TXMLScriptElement* element);
};

class TXMLElementTreeQuery : public TXMLElementTreeWalker
{
public:
    TXMLElementTreeQuery(TXMLScriptElementList& result, const TClassInfo& cls) : fResult(result), fClass(cls) {}
    void VisitElement(TXMLScriptElement* element) override;

private:
    TXMLScriptElementList& fResult;
    const TClassInfo& fClass;
};

// Reads a file whole; false when it does not exist. Raises Exception when it
// exists but cannot be read or is larger than kMaxScriptFileSize.
bool ReadScriptFile(const std::string& fileName, std::string& bytes);

} // namespace sy
