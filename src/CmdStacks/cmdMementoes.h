#pragma once
// What a command transaction keeps of the objects it changes: mementoes (one
// per object and change kind), held by a caretaker per object. What goes into
// a memento is decided by the originator registered for the object's exact
// class; every other class is copied whole by the fallback originator.

#include "Persistence/spInterfaced.h"
#include "Persistence/spStreams.h"
#include "Root/wObjects.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace sy
{

class TcmdMemento : public TspInterfacedBase
{
    SY_CLASS(TcmdMemento, TspInterfacedBase)
public:
    explicit TcmdMemento(int32_t kind) : fKind(kind) {}
    virtual size_t GetMemorySize() { return sizeof(*this); }
    int32_t GetKind() const noexcept { return fKind; }

private:
    int32_t fKind;
};

// The values of an object written with the same typed calls as a file
// writer, read back in the same order with the calls of a data-block reader.
// Tags and field flags are ignored; reads answer false past the end.
class TcmdDataMemento : public TcmdMemento, public IspFieldWriter, public IspDataBlockReader
{
    SY_CLASS(TcmdDataMemento, TcmdMemento)
public:
    explicit TcmdDataMemento(int32_t kind);

    void WriteByte(uint32_t tag, uint8_t value, int32_t x) override;
    void WriteBoolean(uint32_t tag, bool value, int32_t x) override;
    void WriteInteger(uint32_t tag, int32_t value, int32_t x) override;
    void WriteCardinal(uint32_t tag, uint32_t value, int32_t x) override;
    void WriteDouble(uint32_t tag, double value, int32_t x) override;
    void WriteExtended(uint32_t tag, long double value, int32_t x) override;
    void WriteEightBytes(uint32_t tag, uint64_t value, int32_t x) override;
    void WriteString(uint32_t tag, const std::string& value, int32_t x) override;
    void WriteInt64(int64_t value)
    {
        WriteEightBytes(0, static_cast<uint64_t>(value), IspFieldWriter::DefaultX);
    }

    bool ReadByte(uint8_t& value) override;
    bool ReadBoolean(bool& value) override;
    bool ReadInteger(int32_t& value) override;
    bool ReadCardinal(uint32_t& value) override;
    bool ReadDouble(double& value) override;
    bool ReadExtended(long double& value) override;
    bool ReadEightBytes(uint64_t& value) override;
    bool ReadInt64(int64_t& value);
    bool ReadString(std::string& value) override;
    // The memento's kind.
    uint32_t GetTag() override { return static_cast<uint32_t>(GetKind()); }
    bool Eof() override;
    void Rewind() override;

    size_t GetMemorySize() override;
    TspMemoryStream& Stream() noexcept { return *fStream; }

private:
    template <class F> bool Guarded(int64_t need, F read);
    std::unique_ptr<TspMemoryStream> fStream;
    int64_t fReadPos = 0;
};

// A whole detached copy of the object (kind 0).
class TcmdObjectMemento : public TcmdMemento
{
    SY_CLASS(TcmdObjectMemento, TcmdMemento)
public:
    explicit TcmdObjectMemento(TwObject* object);
    ~TcmdObjectMemento() override;
    size_t GetMemorySize() override;
    virtual void RestoreTo(TwObject* target);
    TwObject* Copy() const noexcept { return fCopy; }

private:
    TwObject* fCopy = nullptr; // owned; freed through the registry
};

// The mementoes of one object, in the order they were made.
class TcmdCaretaker
{
public:
    explicit TcmdCaretaker(TwObject* object);
    ~TcmdCaretaker();
    TcmdCaretaker(const TcmdCaretaker&) = delete;
    TcmdCaretaker& operator=(const TcmdCaretaker&) = delete;

    // Takes the memento; none adds nothing.
    void Add(std::unique_ptr<TcmdMemento> memento);
    bool HasKind(int32_t kind) const;
    // None once the object is gone.
    TwObject* GetObject() const;
    bool IsValid() const { return GetObject() != nullptr; }
    size_t GetMemorySize() const;
    int Count() const noexcept { return static_cast<int>(fMementoes.size()); }
    TcmdMemento* GetItem(int index) const { return fMementoes.at(static_cast<size_t>(index)).get(); }

private:
    TwReference* fSubject;
    std::vector<std::unique_ptr<TcmdMemento>> fMementoes;
};

// At most one caretaker per object.
class TcmdCaretakerList
{
public:
    TcmdCaretaker* Find(const TwObject* object) const;
    TcmdCaretaker& GetOrCreate(TwObject* object);
    bool HasMemento(const TwObject* object, int32_t kind) const;
    bool IsEmpty() const noexcept { return fItems.empty(); }
    // Not empty, and every object still alive.
    bool AllValid() const;
    // Drops the caretakers whose object has gone.
    void Compact();
    void Clear() { fItems.clear(); }
    size_t GetMemorySize() const;
    int Count() const noexcept { return static_cast<int>(fItems.size()); }
    TcmdCaretaker* GetItem(int index) const { return fItems.at(static_cast<size_t>(index)).get(); }

private:
    std::vector<std::unique_ptr<TcmdCaretaker>> fItems;
};

class TcmdOriginator : public TObject
{
    SY_CLASS(TcmdOriginator, TObject)
public:
    explicit TcmdOriginator(const TClassInfo* objectClass) : fObjectClass(objectClass) {}
    virtual std::unique_ptr<TcmdMemento> CreateMemento(TwObject* object, int32_t kind) = 0;
    virtual void RestoreMemento(TwObject* object, TcmdMemento* memento) = 0;
    // Exactly the served class: subclasses are not served.
    virtual bool Handles(const TwObject* object) const;
    const TClassInfo* ObjectClass() const noexcept { return fObjectClass; }

private:
    const TClassInfo* fObjectClass;
};

// Copies any object whole.
class TcmdFallbackOriginator : public TcmdOriginator
{
    SY_CLASS(TcmdFallbackOriginator, TcmdOriginator)
public:
    TcmdFallbackOriginator() : TcmdOriginator(nullptr) {}
    std::unique_ptr<TcmdMemento> CreateMemento(TwObject* object, int32_t kind) override;
    void RestoreMemento(TwObject* object, TcmdMemento* memento) override;
    bool Handles(const TwObject*) const override { return true; }
};

// The originators by class, in registration order.
class TcmdObtainer : public TObject
{
    SY_CLASS(TcmdObtainer, TObject)
public:
    static TcmdObtainer& Instance();
    static TcmdObtainer* InstanceIfAny() noexcept;
    // The module's end code.
    static void ReleaseInstance();
    TcmdObtainer();
    ~TcmdObtainer() override;
    TcmdObtainer(const TcmdObtainer&) = delete;
    TcmdObtainer& operator=(const TcmdObtainer&) = delete;

    // Owns it from now on.
    void AddOriginator(std::unique_ptr<TcmdOriginator> originator);
    TcmdOriginator& FindOriginator(const TwObject* object) const;
    // Keeps the first state per object and kind within one caretaker list.
    void RecordMemento(TwObject* object, int32_t kind, TcmdCaretakerList& caretakers);
    int Count() const noexcept { return static_cast<int>(fOriginators.size()); }

private:
    std::vector<std::unique_ptr<TcmdOriginator>> fOriginators;
    std::unique_ptr<TcmdFallbackOriginator> fFallback;
};

} // namespace sy
