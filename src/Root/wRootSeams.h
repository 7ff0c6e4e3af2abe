#pragma once
// What the model objects ask of the layers above them. The model core sits
// below the command stack, the document, the views and the program, yet its
// objects report insertions, deletions and changes to the command stack, take
// their foil from the document, bracket selection messages with the view
// registry. Each of those calls goes through one small interface here, which
// the upper module registers at start. While nothing is registered the model
// acts as if that part did not exist: no undo records, no foils, no brackets.
// Questions to the user (the delete confirmation) go through the message sink.
//
// Later subsystems (object link, group table, sites and floors, project
// information, properties, transitions, material database) reach the model
// root through registered factories and one-method seams of the same kind.

#include "Utils/utlMessageSink.h"
#include "Utils/utlRtti.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace sy
{

class TspFilerHierarchy;
class TspWriter;
class TwObject;
class TwTimeStamp;
class TwVisual;

// The command stack of a document: the model reports what it does, the stack
// records (or, with recording off, only counts transactions and frees deleted
// objects).
class IwCommandStack
{
public:
    virtual void RecordInsertion(TwObject* object) = 0;
    // Takes the object: the stack frees it when no transaction is open.
    virtual void RecordDeletion(TwObject* object) = 0;
    virtual void RecordChange(TwObject* object, uint32_t kind) = 0;
    virtual void BeginMigration(TwObject* object) = 0;
    virtual void EndMigration(TwObject* object) = 0;
    virtual void BeginTransaction(const std::string& name) = 0;
    // Closes one level; true while a level is still open.
    virtual bool EndTransaction() = 0;

protected:
    ~IwCommandStack() = default;
};

// The foils (layers) of a document: 0 shown, 1 locked, 2 hidden.
class IwFoilFolder
{
public:
    virtual std::string GetCurrentFoilName() = 0;
    virtual int GetFoilState(const std::string& name) = 0;

protected:
    ~IwFoilFolder() = default;
};

// The document a model is attached to, as the model sees it.
class IwDocument
{
public:
    // The object subscribed as observer of every model object (it offers
    // IObserver; the document observes at priority 400).
    virtual TObject* GetObserverObject() = 0;
    // None for a document that keeps no command stack; the model then records
    // nothing and frees deleted objects at once.
    virtual IwCommandStack* GetCommandStack() = 0;
    // None while the document has no foils.
    virtual IwFoilFolder* GetFoilFolder() = 0;
    // The material database of the document's viewer data, or none.
    virtual TObject* GetMaterialDatabase() = 0;

protected:
    ~IwDocument() = default;
};

// The time-stamp transaction: keeps the earlier state of a stamp while a
// command transaction records.
class IwTimeStampRecorder
{
public:
    virtual void Record(TwTimeStamp& stamp) = 0;

protected:
    ~IwTimeStampRecorder() = default;
};

// The application's view registry: selection messages are sent inside one of
// its update brackets, so that views redraw once.
class IwViewRegistry
{
public:
    virtual void BeginUpdate() = 0;
    virtual void EndUpdate() = 0;

protected:
    ~IwViewRegistry() = default;
};

// The painter registry: whether a painter exists for a class or an ancestor.
class IwPainterRegistry
{
public:
    virtual bool HasPainterFor(const TClassInfo& cls) = 0;

protected:
    ~IwPainterRegistry() = default;
};

// Answers of a confirmation question; questions go through the message sink.
using TwConfirmAnswer = TMsgAnswer;
constexpr TwConfirmAnswer caYes = maYes;
constexpr TwConfirmAnswer caNo = maNo;
constexpr TwConfirmAnswer caCancel = maCancel;
constexpr TwConfirmAnswer caAll = maAll;

// A view's visibility: which objects a view shows, by foil.
class IwVisibility
{
public:
    virtual void AddObject(TwVisual* object, const std::string& foilName) = 0;
    // Drawn parts of a visual that are no visuals themselves (a floor's
    // joint-shell keeper).
    virtual void AddPart(TObject* object, const std::string& foilName) = 0;

protected:
    ~IwVisibility() = default;
};

// A file held open as a lock; released when destroyed.
class IwFileLock
{
public:
    virtual ~IwFileLock() = default;
};

// The model-wide parts of the model root that other modules define: project
// information, additional properties, transitions (project data), the object
// link (relations) and the group table (groups). Each kind names the exact
// class a stored part must have and makes a new one; a kind without class is
// not available, and the model then holds no such part.
struct TwModelPartKind
{
    const TClassInfo* Class = nullptr;
    std::function<std::unique_ptr<TObject>(TwObject& model)> Create;
};

struct TwModelParts
{
    TwModelPartKind ProjectInformation;
    TwModelPartKind AdditionalProperties;
    TwModelPartKind Transitions;
    TwModelPartKind ObjectLink;
    TwModelPartKind GroupTable;
    // The project number of a project information ("" without one).
    std::function<std::string(TObject& projectInformation)> GetProjectNo;
    // Clearing the modified flag resets the object link.
    std::function<void(TObject& objectLink)> ResetObjectLink;
    // Write the object link and the group table with what they own (none:
    // the part alone).
    std::function<void(TObject& objectLink, TspWriter& writer)> WriteObjectLink;
    std::function<void(TObject& groupTable, TspWriter& writer)> WriteGroupTable;
};

// Sites and floors live in the building model; the root only asks these.
struct TwSiteSeams
{
    std::function<bool(TwObject& object)> IsSite;
    std::function<TwObject*(TwObject& site)> GetCurrentFloor;
};

// The registrations. Each setter answers the previous registration; none
// restores the unregistered behaviour. Nothing is owned.
namespace wRoot
{
IwTimeStampRecorder* SetTimeStampRecorder(IwTimeStampRecorder* recorder);
IwTimeStampRecorder* TimeStampRecorder();
IwViewRegistry* SetViewRegistry(IwViewRegistry* registry);
IwViewRegistry* ViewRegistry();
IwPainterRegistry* SetPainterRegistry(IwPainterRegistry* registry);
IwPainterRegistry* PainterRegistry();
// The current global material database (unregistered: none).
using TMaterialDatabaseSource = std::function<TObject*()>;
TMaterialDatabaseSource SetMaterialDatabaseSource(TMaterialDatabaseSource source);
TObject* CurrentMaterialDatabase();
void SetModelParts(const TwModelParts& parts);
const TwModelParts& ModelParts();
void SetSiteSeams(const TwSiteSeams& seams);
const TwSiteSeams& SiteSeams();

// The platform's file lock (read-only open plus an exclusive, non-blocking
// lock). The factory answers none when the lock cannot be taken; without a
// factory no lock is ever taken.
using TFileLockFactory = std::function<std::unique_ptr<IwFileLock>(const std::string& fileName)>;
TFileLockFactory SetFileLockFactory(TFileLockFactory factory);
std::unique_ptr<IwFileLock> TakeFileLock(const std::string& fileName);

// The filer hierarchy the model's classes are registered in (the program's
// unless the start code names another); asked whether a class carries the
// "ELEMENT" level and whether a relation or representation can be stored.
void SetFilerHierarchy(TspFilerHierarchy* hierarchy);
TspFilerHierarchy& FilerHierarchy();

// The current user's name for time stamps ("Unbekannt" without user).
using TUserNameSource = std::function<std::string()>;
TUserNameSource SetUserNameSource(TUserNameSource source);
std::string CurrentUserName();

// The clock of time stamps, as a date-time (days since 30 Dec 1899, local
// time). Tests install a fixed clock; an empty function restores the real one.
using TClock = std::function<double()>;
TClock SetClock(TClock clock);
double Now();

// Errors met while reading or building the object tree that the model mends
// by leaving a part out (a child named under two owners, a child list looping
// back to an ancestor). The handler (default: none) sees each text; the last
// text and a count are kept for whoever asks.
using TErrorHandler = std::function<void(const std::string& text)>;
TErrorHandler SetErrorHandler(TErrorHandler handler);
void ReportError(const std::string& text);
std::string LastError();
int ErrorCount();
void ResetErrors();

// Forgets every registration (program end and tests).
void ResetSeams();
} // namespace wRoot

} // namespace sy
