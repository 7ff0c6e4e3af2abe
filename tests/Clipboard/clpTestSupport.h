/*
 * Gives the clipboard tests a small model class with one reference, its reader and writer, and a
 * fixture that registers them in a hierarchy. NewLink builds objects, Written turns objects into
 * bytes, and Read turns bytes back into objects that a TRead owns. A copied TLink first takes over
 * the link of its source, and Relocate then leads it to the copy of the target. Read and Written
 * both depend on the registrations made in SetUp.
 */
#pragma once
// Small model objects that refer to one another, filed in a hierarchy of the
// test's own, for the clipboard's copies and records.

#include "Clipboard/clpObjects.h"
#include "Framework/UpdateLocks.h"
#include "Framework/UpdateManager.h"
#include "Persistence/spAdoption.h"
#include "Persistence/spBlocks.h"
#include "Persistence/spManagedObjects.h"
#include "Persistence/spReader.h"
#include "Persistence/spRefManager.h"
#include "Persistence/spStreams.h"
#include "Persistence/spWriter.h"
#include "Root/wObjects.h"
#include "Root/wRoot.h"
#include "Root/wRootSeams.h"
#include "Root/wVisuals.h"
#include "syBlockBytes.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace sy::test
{

constexpr uint32_t kLinkTag = 0x10000000;
constexpr uint32_t kLinkKind = 0x20000007;

// A visual with one reference to another model object. KeepUnresolved makes
// its relocation keep a reference the table cannot resolve, as classes do
// whose references may lead outside what is copied.
class TLink : public TwVisual
{
    SY_CLASS(TLink, TwVisual)
public:
    ~TLink() override { ReleaseObjectReference(fLink); }
    // Each reference obtained here is released once, either by the next SetLink or by the
    // destructor. Passing null clears the link.
    void SetLink(TwObject* target)
    {
        ReleaseObjectReference(fLink);
        fLink = TwObject::GetReferenceOrNil(target);
    }
    TwObject* Link() const { return ReferencedObject(fLink); }
    void AssignFrom(TwObject* source) override
    {
        if (auto* s = dynamic_cast<TLink*>(source))
        {
            SetLink(s->Link());
            KeepUnresolved = s->KeepUnresolved;
            Name = s->Name;
        }
    }
    void Relocate(const TspRelocationTable& table) override
    {
        TwVisual::Relocate(table);
        if (TwObject* old = Link())
        {
            // If a links to b and both are copied, the table yields b's copy. If the target was
            // not copied, the result is null, and KeepUnresolved decides between the old target
            // and no link.
            auto* moved = dynamic_cast<TwObject*>(table.Relocate(old));
            SetLink(moved ? moved : (KeepUnresolved ? old : nullptr));
        }
    }
    bool KeepUnresolved = false;
    std::string Name;

private:
    TwReference* fLink = nullptr;
};

class TLinkReader : public TwVisualReader
{
    SY_CLASS(TLinkReader, TwVisualReader)
public:
    TLinkReader() : TwVisualReader(TLink::StaticClass(), "ClpTestLink", 1, 0) {}
    // Nothing is taken from the stream beyond what the base reader handles, so a TLink read back
    // has an empty Name and a null Link, although the writer does write the reference.
    bool ReadData(TspDataBlock&, TObject*) override { return false; }
    bool ReadReferences(TspRefBlock&, TObject*) override { return false; }
};

class TLinkWriter : public TwVisualWriter
{
    SY_CLASS(TLinkWriter, TwVisualWriter)
public:
    // Signature and version have to match those in TLinkReader, or written links would not find
    // their reader.
    TLinkWriter() : TwVisualWriter(TLink::StaticClass(), "ClpTestLink", 1, 0) {}
    void Write(TObject* object) override
    {
        WriteObjectReference(*BlockWriter, kLinkTag, kLinkKind, static_cast<TLink*>(object)->Link());
    }
};

// What a read built and nobody took, owned here.
struct TRead
{
    std::vector<std::unique_ptr<TObject>> Objects;
    template <class T> std::vector<T*> All() const
    {
        std::vector<T*> r;
        for (const auto& o : Objects)
            if (auto* t = dynamic_cast<T*>(o.get()))
                r.push_back(t);
        return r;
    }
};

class ClipboardTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RegisterRoot(Hierarchy);
        Hierarchy.RegisterReader(std::make_unique<TLinkReader>());
        Hierarchy.RegisterWriter(std::make_unique<TLinkWriter>());
        RegisterClipboardObjects(Hierarchy);
        TwClassFactories::Register<TLink>();
    }
    void TearDown() override { UnregisterRoot(); }

    // Without an owner the caller receives a detached object and has to pass it on or free it.
    // With one, the owner's child list holds it.
    static TLink* NewLink(const std::string& name, TwObject* owner = nullptr)
    {
        auto link = wCreate<TLink>();
        link->Name = name;
        TLink* raw = link.release();
        if (owner)
            owner->GetChildren().Add(raw);
        return raw;
    }

    TRead Read(const Bytes& bytes)
    {
        TspReader reader(std::make_unique<TspMemoryStream>(bytes.v), "test", &Hierarchy);
        reader.Read();
        TRead result;
        for (TObject* o : reader.CreatedObjects())
        {
            auto* child = dynamic_cast<TwObject*>(o);
            // Objects that are claimed as a part, or that have a holder or owner, are freed by
            // whoever has them. Taking them here as well would free them twice.
            if (!IsPartClaimed(o) && !(child && (child->Holder() || child->GetOwner())))
                result.Objects.emplace_back(o);
        }
        return result;
    }

    std::vector<uint8_t> Written(const std::vector<TObject*>& objects)
    {
        // The stream is declared outside the block, so the writer is flushed and destroyed before
        // the bytes are fetched.
        TspMemoryStream out(0);
        {
            TspStreamWriter writer(out, &Hierarchy);
            for (TObject* o : objects)
                writer.WriteObject(o);
            writer.WriteReferenced(true);
            for (TObject* o : objects)
                writer.AddRoot(o);
            writer.Flush();
        }
        return out.Memory()->Bytes();
    }

    TspFilerHierarchy Hierarchy;
};

class TClipboardEnvironment : public ::testing::Environment
{
public:
    // Runs once after the last test of the program, not after each one, because the two singletons
    // are shared by the tests.
    void TearDown() override
    {
        TUpdateLocks::DestroySingleton();
        TUpdateManager::DestroySingleton();
    }
};

} // namespace sy::test
