#pragma once
// The application object of the viewer: turns a plan file into an open
// document and keeps the documents alive until their windows close. Reading
// holds back every notification and update lock, so that the objects the
// reader creates cause no work until the read is over.

#include "Utils/utlAssert.h"

#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace sy
{

struct TClassInfo;
class TDocument;
class TModel;
class TObject;
class TspBufferedStream;
class TspFilerHierarchy;

class TSYApp
{
public:
    static TSYApp& Instance();
    static TSYApp* InstanceIfAny() noexcept;
    // The singleton, made reading with the hierarchy (the program's for
    // nullptr) unless it exists; the start list makes it with the hierarchy
    // it registers the filers in.
    static TSYApp& CreateInstance(TspFilerHierarchy* hierarchy);
    // Clears the singleton, then frees it (and with it every document).
    static void DestroySingleton();

    // Reads with the given filer hierarchy (nullptr: the program's).
    explicit TSYApp(TspFilerHierarchy* hierarchy = nullptr);
    // Destroying the object while it is the singleton is a contract violation.
    ~TSYApp();
    TSYApp(const TSYApp&) = delete;
    TSYApp& operator=(const TSYApp&) = delete;

    // nullptr without message when the name is no plan file name. A file
    // that cannot be opened, is locked, or is damaged raises; every lock and
    // suspension taken for the read is released first. root is the model of
    // the new document, or nullptr.
    TDocument* OpenFile(const std::string& fileName, TModel*& root);
    // Reads the stream (taken over). No usable root: the format message,
    // nullptr, and every object read is freed.
    TDocument* ReadDocument(std::unique_ptr<TspBufferedStream> stream, const std::string& fileName,
                            TModel*& root);
    // A document for the model (taken): attached, then its read stamps thawed.
    TDocument* AddDocument(std::unique_ptr<TModel> model);
    // Frees the document; nothing for one that is not listed.
    void RemoveDocument(TDocument* document);

    // Shown the roots of each read file that no document takes (a clipboard
    // store written beside the model, say) just before they are freed; none
    // by default. The visitor must neither keep them nor raise.
    using TUntakenRootsVisitor = std::function<void(const std::vector<TObject*>&)>;
    void SetUntakenRootsVisitor(TUntakenRootsVisitor visitor) { fUntakenRoots = std::move(visitor); }

    // Whether one of the open documents was read from that file.
    bool HoldsFile(const std::string& fileName) const;

    int GetDocumentCount() const noexcept { return static_cast<int>(fDocuments.size()); }
    TDocument* GetDocument(int index) const { return fDocuments.at(static_cast<size_t>(index)).get(); }

    // The first object whose class is exactly cls (subclasses do not match).
    static TObject* FindRootOfClass(const std::vector<TObject*>& objects, const TClassInfo& cls);

private:
    TspFilerHierarchy* fHierarchy;
    std::vector<std::unique_ptr<TDocument>> fDocuments;
    TUntakenRootsVisitor fUntakenRoots;
};

// A plan file whose content cannot be read: empty, cut off or damaged. Its
// text is the one sentence the user reads, which names the file.
class EPlanFileContentError : public Exception
{
public:
    using Exception::Exception;
};

// The status text shown while a file is read.
std::string ReadingStatusText(const std::string& fileName);
// The message for a file that could not be opened into a document (no plan
// file name, no usable root).
std::string CannotOpenFileMessage(const std::string& fileName);

// The reader's own message for a failure raised while a plan file was read:
// the container's for a damaged or cut-off zlib stream, the format message
// for a block stream that breaks off (its reader says nothing more), the
// reader's for a file of a newer version. Empty for any other failure: a
// file that could not be opened has its own reason (OpenFailureMessage).
std::string ReadFailureMessage(const std::exception& error);

// What the user is told when opening the file raised: for a file that could
// not be opened or read at all (missing, a folder, held by another process
// or by this program) and for a plan file that is empty, cut off or damaged,
// the one German reason, which names the file; the
// reader's own message after the file's name; else the "cannot be opened"
// message with the failure's own text, if it has one. In a message box (oneLine false)
// the parts stand in paragraphs of their own; a tool's line puts the
// reader's message after a colon and the failure's text in brackets.
std::string OpenFailureMessage(const std::string& fileName, const std::exception& error, bool oneLine);

// Opens the file for a program without windows (the dump and print tools):
// the new document, or nullptr with `message` set to what the program tells
// its user, on one line: for a failure raised, OpenFailureMessage; for a
// file without a usable root, the format message after the file's name;
// for a name that is no plan file's, the "cannot be opened" message. root
// is the document's model, or nullptr.
TDocument* OpenFileOrMessage(TSYApp& app, const std::string& fileName, TModel*& root, std::string& message);

} // namespace sy
