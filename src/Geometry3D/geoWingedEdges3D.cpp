/*
 * Builds, owns and stores the linked parts of a polyhedral mesh. Constructing an edge or a wing
 * also offers it to the vertices, edge or face it is given, so vertices come before their edges,
 * and edges and faces before their wings. Ownership is a separate step: the container's add
 * methods take the finished part and mark it as held. Parts and containers enter a shared registry
 * on construction and leave it on destruction. For storage, a reader and a writer per class agree
 * on tags, and the readers set the links straight from the records.
 */
#include "Geometry3D/geoWingedEdges3D.h"

#include "Persistence/spFilers.h"
#include "Persistence/spRefManager.h"
#include "Persistence/spWriter.h"

#include <algorithm>

namespace sy
{

namespace
{

template <class T> bool Contains(const std::vector<T*>& list, const T* item)
{
    return std::find(list.begin(), list.end(), item) != list.end();
}

void Register(TObject* object)
{
    TspRefManager::Instance().Register(object);
}

void Unregister(TObject* object)
{
    TspRefManager::Instance().Unregister(object);
}

} // namespace

// --- elements ---------------------------------------------------------------------

TgeoPolyElement3D::~TgeoPolyElement3D()
{
    // Without this the container's unique_ptr would still point at the destroyed element and free
    // it again. When the container does the freeing itself, it clears fContainer first.
    if (fContainer)
        fContainer->Forget(this);
}

TgeoPolyVertex3D::TgeoPolyVertex3D(double x, double y, double z) : Point(x, y, z)
{
    Register(this);
}

TgeoPolyVertex3D::~TgeoPolyVertex3D()
{
    Unregister(this);
}

void TgeoPolyVertex3D::AddEdge(TgeoPolyEdge3D* edge)
{
    // Keeps the list free of duplicates: an edge that starts and ends at the same vertex calls
    // this twice and is entered once.
    if (!HasEdge(edge))
        Edges.push_back(edge);
}

bool TgeoPolyVertex3D::HasEdge(const TgeoPolyEdge3D* edge) const
{
    return Contains(Edges, edge);
}

TgeoPolyEdge3D::TgeoPolyEdge3D(TgeoPolyVertex3D* start, TgeoPolyVertex3D* end) : Start(start), End(end)
{
    Register(this);
    // Either end may be null, which the reader relies on: it creates the edge with no vertices and
    // sets Start and End later.
    if (start)
        start->AddEdge(this);
    if (end)
        end->AddEdge(this);
}

TgeoPolyEdge3D::~TgeoPolyEdge3D()
{
    Unregister(this);
}

bool TgeoPolyEdge3D::AddWing(TgeoPolyWing3D* wing, bool exclusive)
{
    bool add;
    // With exclusive set, an edge that holds one wing of Sign 1 takes a wing of -1 and then has
    // two; a second wing of 1, or a third of either sign, is refused. Signs are compared exactly,
    // which suits the constructor's plain 1 and -1.
    if (exclusive)
        add = Wings.empty() || (Wings.size() == 1 && Wings.front()->Sign != wing->Sign);
    else
        add = !HasWing(wing);
    if (add)
        Wings.push_back(wing);
    return add;
}

bool TgeoPolyEdge3D::HasWing(const TgeoPolyWing3D* wing) const
{
    return Contains(Wings, wing);
}

// Sign is set before the body runs because AddWing compares it on an exclusive call. Edge is kept
// and the face gets the wing even when the edge refuses it, so the caller learns of a refusal only
// through added.
TgeoPolyWing3D::TgeoPolyWing3D(TgeoPolyEdge3D* edge, bool& added, bool exclusive, double direction,
                               TgeoPolyFace3D* face)
    : Sign(direction >= 0 ? 1 : -1), Edge(edge), Face(face)
{
    Register(this);
    added = true;
    if (edge)
        added = edge->AddWing(this, exclusive);
    if (face)
        face->Wings.push_back(this);
}

TgeoPolyWing3D::~TgeoPolyWing3D()
{
    Unregister(this);
}

TgeoPolyFace3D::TgeoPolyFace3D(const TgeoVector3D* normal)
{
    if (normal)
        Normal.Assign(*normal);
    Register(this);
}

TgeoPolyFace3D::~TgeoPolyFace3D()
{
    Unregister(this);
}

// Storing owner does not put the body in that container's list; AddBody does that, and it sets
// fContainer but leaves Owner alone.
TgeoPolyBody3D::TgeoPolyBody3D(int32_t integer, TgeoPolyWingedEdges3D* owner) : Integer(integer), Owner(owner)
{
    // Registered as well: the container's record refers to its bodies, and an
    // unregistered body would be written as no object and lost.
    Register(this);
}

TgeoPolyBody3D::~TgeoPolyBody3D()
{
    Unregister(this);
}

// --- container --------------------------------------------------------------------

TgeoPolyWingedEdges3D::TgeoPolyWingedEdges3D() : System(std::make_unique<TgeoSystem3D>())
{
    // System exists from the start, so the record reader can fill it in place without creating it.
    Register(this);
}

TgeoPolyWingedEdges3D::~TgeoPolyWingedEdges3D()
{
    // the elements go with the container: none of them reports back
    const auto release = [](auto& list)
    {
        for (auto& element : list)
            element->fContainer = nullptr;
    };
    // Each fContainer is cleared before a list is emptied. Otherwise an element's destructor would
    // call Forget, which would search and erase from the very vector that is being cleared.
    release(fBodies);
    release(fFaces);
    release(fWings);
    release(fEdges);
    release(fVertices);
    fBodies.clear();
    System.reset();
    fFaces.clear();
    fWings.clear();
    fEdges.clear();
    fVertices.clear();
    Unregister(this);
}

// The pointer must not be null, and the element must not be held by a container yet; neither is
// checked here. The returned address stays valid while the vector grows, since the unique_ptr
// moves and not the vertex.
TgeoPolyVertex3D* TgeoPolyWingedEdges3D::AddVertex(std::unique_ptr<TgeoPolyVertex3D> vertex)
{
    vertex->fContainer = this;
    fVertices.push_back(std::move(vertex));
    return fVertices.back().get();
}

TgeoPolyEdge3D* TgeoPolyWingedEdges3D::AddEdge(std::unique_ptr<TgeoPolyEdge3D> edge)
{
    edge->fContainer = this;
    fEdges.push_back(std::move(edge));
    return fEdges.back().get();
}

// Takes ownership only; the links to the edge and the face were made by the wing's constructor or
// come from its record.
TgeoPolyWing3D* TgeoPolyWingedEdges3D::AddWing(std::unique_ptr<TgeoPolyWing3D> wing)
{
    wing->fContainer = this;
    fWings.push_back(std::move(wing));
    return fWings.back().get();
}

TgeoPolyFace3D* TgeoPolyWingedEdges3D::AddFace(std::unique_ptr<TgeoPolyFace3D> face)
{
    face->fContainer = this;
    fFaces.push_back(std::move(face));
    return fFaces.back().get();
}

TgeoPolyBody3D* TgeoPolyWingedEdges3D::AddBody(std::unique_ptr<TgeoPolyBody3D> body)
{
    body->fContainer = this;
    fBodies.push_back(std::move(body));
    return fBodies.back().get();
}

// Reached from an element's destructor, so it may search by address but must not free anything.
// The lists are tried in turn and the search stops at the first one that held the element.
void TgeoPolyWingedEdges3D::Forget(const TgeoPolyElement3D* element)
{
    const auto forget = [element](auto& list)
    {
        // Both sides are compared as TgeoPolyElement3D pointers: that base comes second, after
        // TObject, so its address is not that of the whole object and the cast adjusts it.
        for (auto it = list.begin(); it != list.end(); ++it)
            if (static_cast<const TgeoPolyElement3D*>(it->get()) == element)
            {
                (void)it->release();
                // The pointer had to be released first, because erasing a unique_ptr that still
                // held the element would start its destruction a second time.
                list.erase(it);
                return true;
            }
        return false;
    };
    (void)(forget(fVertices) || forget(fEdges) || forget(fWings) || forget(fFaces) || forget(fBodies));
}

bool TgeoPolyWingedEdges3D::Holds(const TObject* object) const
{
    // Tests membership in the five lists, not links: a wing that is linked to a held edge but was
    // not added itself gives false.
    auto in = [object](const auto& list)
    { return std::any_of(list.begin(), list.end(), [object](const auto& p) { return p.get() == object; }); };
    return in(fVertices) || in(fEdges) || in(fWings) || in(fFaces) || in(fBodies);
}

// --- records ----------------------------------------------------------------------

namespace
{

// The same constants serve the readers and the writers, so changing a value leaves earlier records
// without a match. A tag may serve twice within a class, since data blocks and reference blocks
// are read by separate methods.
constexpr uint32_t kTag0 = 0x10000000;
constexpr uint32_t kTag3 = 0x10000003;
constexpr uint32_t kTagE = 0x1000000E;
constexpr uint32_t kKindOwner = 0x20000011;
constexpr uint32_t kKindElements = 0x20000013;
constexpr uint32_t kKindEdges = 0x20000014;

// Clears list and fills it with the block's objects of class T, in order;
// False when some id is of another class (the rest are still read).
template <class T> bool ReadList(TspRefBlock& block, std::vector<T*>& list)
{
    // Cleared first so that the record replaces the links the object had. Objects that do not fit
    // are skipped and later ones move up: in a list of edges, the ids of an edge, a face and an
    // edge give two entries and False.
    list.clear();
    bool ok = true;
    for (block.First(); !block.Eof(); block.Next())
    {
        if (T* item = dynamic_cast<T*>(block.ReadObject()))
            list.push_back(item);
        else
            ok = false;
    }
    return ok;
}

// The first object of the block when it is of class T.
template <class T> T* ReadFirst(TspRefBlock& block)
{
    // Null means either an empty block or an object of another class; the callers treat both as a
    // failed read and keep the old link.
    block.First();
    return block.Eof() ? nullptr : dynamic_cast<T*>(block.ReadObject());
}

template <class T> class TReaderBase : public TspObjectReader
{
public:
    explicit TReaderBase(const char* signature) : TspObjectReader(T::StaticClass(), signature, 1, 0) {}
};

template <class T> class TWriterBase : public TspObjectWriter
{
public:
    explicit TWriterBase(const char* signature) : TspObjectWriter(T::StaticClass(), signature, 1, 0) {}

protected:
    template <class E> void WriteList(uint32_t tag, uint32_t kind, const std::vector<E*>& list)
    {
        // Writes one reference per item under the same tag and kind, in list order, which ReadList
        // keeps. An empty list writes nothing.
        for (const E* item : list)
            WriteObjectReference(*BlockWriter, tag, kind, item);
    }
};

class TVertexReader : public TReaderBase<TgeoPolyVertex3D>
{
    SY_CLASS(TVertexReader, TspObjectReader)
public:
    TVertexReader() : TReaderBase("POLYVERTEX3D") {}
    std::unique_ptr<TObject> CreateInstance(const TspClassBlock&) override
    {
        return std::make_unique<TgeoPolyVertex3D>(0, 0, 0);
    }
    bool ReadData(TspDataBlock& block, TObject* object) override
    {
        return block.GetTag() == kTag3 && static_cast<TgeoPolyVertex3D*>(object)->Point.ReadData(block);
    }
    bool ReadReferences(TspRefBlock& block, TObject* object) override
    {
        if (block.Tag != kTag3 || block.Kind != kKindEdges)
            return false;
        return ReadList(block, static_cast<TgeoPolyVertex3D*>(object)->Edges);
    }
};

class TVertexWriter : public TWriterBase<TgeoPolyVertex3D>
{
    SY_CLASS(TVertexWriter, TspObjectWriter)
public:
    TVertexWriter() : TWriterBase("POLYVERTEX3D") {}
    void Write(TObject* object) override
    {
        auto* v = static_cast<TgeoPolyVertex3D*>(object);
        v->Point.WriteData(kTag3, *BlockWriter);
        WriteList(kTag3, kKindEdges, v->Edges);
    }
};

class TEdgeReader : public TReaderBase<TgeoPolyEdge3D>
{
    SY_CLASS(TEdgeReader, TspObjectReader)
public:
    TEdgeReader() : TReaderBase("POLYEDGE3D") {}
    std::unique_ptr<TObject> CreateInstance(const TspClassBlock&) override
    {
        return std::make_unique<TgeoPolyEdge3D>(nullptr, nullptr);
    }
    bool ReadData(TspDataBlock&, TObject*) override { return false; }
    bool ReadReferences(TspRefBlock& block, TObject* object) override
    {
        auto* e = static_cast<TgeoPolyEdge3D*>(object);
        if (block.Tag == kTag3)
        {
            // Set directly: the vertices' edge lists come from their records.
            block.First();
            if (block.Eof())
                return false;
            auto* start = dynamic_cast<TgeoPolyVertex3D*>(block.ReadObject());
            if (!start)
                return false;
            // The first reference is the start and the second the end, so the writer must keep
            // that order. Start is stored before the second is looked at: a lone reference
            // succeeds and leaves End as it was, while a second object that is no vertex fails
            // with Start already set.
            e->Start = start;
            block.Next();
            if (block.Eof())
                return true;
            auto* end = dynamic_cast<TgeoPolyVertex3D*>(block.ReadObject());
            if (!end)
                return false;
            e->End = end;
            return true;
        }
        // Wings have their own tag, so their number can vary without one being mistaken for a
        // vertex.
        if (block.Tag == kTagE)
            return ReadList(block, e->Wings);
        return false;
    }
};

class TEdgeWriter : public TWriterBase<TgeoPolyEdge3D>
{
    SY_CLASS(TEdgeWriter, TspObjectWriter)
public:
    TEdgeWriter() : TWriterBase("POLYEDGE3D") {}
    void Write(TObject* object) override
    {
        auto* e = static_cast<TgeoPolyEdge3D*>(object);
        WriteObjectReference(*BlockWriter, kTag3, kKindElements, e->Start);
        WriteObjectReference(*BlockWriter, kTag3, kKindElements, e->End);
        WriteList(kTagE, kKindElements, e->Wings);
    }
};

class TWingReader : public TReaderBase<TgeoPolyWing3D>
{
    SY_CLASS(TWingReader, TspObjectReader)
public:
    TWingReader() : TReaderBase("POLYWING3D") {}
    std::unique_ptr<TObject> CreateInstance(const TspClassBlock&) override
    {
        // With no edge there is nothing to refuse the wing, so added is of no use here. The
        // direction 1 gives a Sign that the data block replaces.
        bool added = false;
        return std::make_unique<TgeoPolyWing3D>(nullptr, added, false, 1, nullptr);
    }
    bool ReadData(TspDataBlock& block, TObject* object) override
    {
        return block.GetTag() == kTag0 && block.ReadDouble(static_cast<TgeoPolyWing3D*>(object)->Sign);
    }
    bool ReadReferences(TspRefBlock& block, TObject* object) override
    {
        auto* w = static_cast<TgeoPolyWing3D*>(object);
        // Face and edge share one kind and differ only in the tag. Setting them here leaves the
        // wing lists of the face and the edge alone; those come from their own records.
        if (block.Tag == kTag0 && block.Kind == kKindElements)
        {
            auto* face = ReadFirst<TgeoPolyFace3D>(block);
            if (face)
                w->Face = face;
            return face != nullptr;
        }
        if (block.Tag == kTag3 && block.Kind == kKindElements)
        {
            auto* edge = ReadFirst<TgeoPolyEdge3D>(block);
            if (edge)
                w->Edge = edge;
            return edge != nullptr;
        }
        return false;
    }
};

class TWingWriter : public TWriterBase<TgeoPolyWing3D>
{
    SY_CLASS(TWingWriter, TspObjectWriter)
public:
    TWingWriter() : TWriterBase("POLYWING3D") {}
    void Write(TObject* object) override
    {
        auto* w = static_cast<TgeoPolyWing3D*>(object);
        // Sign and the face reference both go under kTag0; one is a data field and the other a
        // reference, so the reader meets them in different methods.
        BlockWriter->WriteDouble(kTag0, w->Sign, IspFieldWriter::DefaultX);
        WriteObjectReference(*BlockWriter, kTag0, kKindElements, w->Face);
        WriteObjectReference(*BlockWriter, kTag3, kKindElements, w->Edge);
    }
};

class TFaceReader : public TReaderBase<TgeoPolyFace3D>
{
    SY_CLASS(TFaceReader, TspObjectReader)
public:
    TFaceReader() : TReaderBase("POLYFACE3D") {}
    std::unique_ptr<TObject> CreateInstance(const TspClassBlock&) override
    {
        return std::make_unique<TgeoPolyFace3D>(nullptr);
    }
    bool ReadData(TspDataBlock& block, TObject* object) override
    {
        auto* f = static_cast<TgeoPolyFace3D*>(object);
        // The tag alone tells the integer from the normal, so the two may arrive in either order.
        if (block.GetTag() == kTag0)
            return block.ReadInteger(f->Integer);
        if (block.GetTag() == kTag3)
            return f->Normal.ReadData(block);
        return false;
    }
    bool ReadReferences(TspRefBlock& block, TObject* object) override
    {
        if (block.Tag != kTag3)
            return false;
        return ReadList(block, static_cast<TgeoPolyFace3D*>(object)->Wings);
    }
};

class TFaceWriter : public TWriterBase<TgeoPolyFace3D>
{
    SY_CLASS(TFaceWriter, TspObjectWriter)
public:
    TFaceWriter() : TWriterBase("POLYFACE3D") {}
    void Write(TObject* object) override
    {
        auto* f = static_cast<TgeoPolyFace3D*>(object);
        BlockWriter->WriteInteger(kTag0, f->Integer, IspFieldWriter::DefaultX);
        f->Normal.WriteData(kTag3, *BlockWriter);
        WriteList(kTag3, kKindElements, f->Wings);
    }
};

class TBodyReader : public TReaderBase<TgeoPolyBody3D>
{
    SY_CLASS(TBodyReader, TspObjectReader)
public:
    TBodyReader() : TReaderBase("POLYBODY3D") {}
    std::unique_ptr<TObject> CreateInstance(const TspClassBlock&) override
    {
        return std::make_unique<TgeoPolyBody3D>(-1, nullptr);
    }
    bool ReadData(TspDataBlock& block, TObject* object) override
    {
        return block.GetTag() == kTag0 && block.ReadInteger(static_cast<TgeoPolyBody3D*>(object)->Integer);
    }
    bool ReadReferences(TspRefBlock& block, TObject* object) override
    {
        auto* b = static_cast<TgeoPolyBody3D*>(object);
        // The owner is a back link only. It does not make the container hold the body: that
        // happens when the container's own record lists it.
        if (block.Tag == kTag0 && block.Kind == kKindOwner)
        {
            auto* owner = ReadFirst<TgeoPolyWingedEdges3D>(block);
            if (owner)
                b->Owner = owner;
            return owner != nullptr;
        }
        if (block.Tag == kTag3)
            return ReadList(block, b->Faces);
        return false;
    }
};

class TBodyWriter : public TWriterBase<TgeoPolyBody3D>
{
    SY_CLASS(TBodyWriter, TspObjectWriter)
public:
    TBodyWriter() : TWriterBase("POLYBODY3D") {}
    void Write(TObject* object) override
    {
        auto* b = static_cast<TgeoPolyBody3D*>(object);
        BlockWriter->WriteInteger(kTag0, b->Integer, IspFieldWriter::DefaultX);
        WriteObjectReference(*BlockWriter, kTag0, kKindOwner, b->Owner);
        WriteList(kTag3, kKindElements, b->Faces);
    }
};

class TContainerReader : public TReaderBase<TgeoPolyWingedEdges3D>
{
    SY_CLASS(TContainerReader, TspObjectReader)
public:
    TContainerReader() : TReaderBase("POLYWINGEDEDGES3D") {}
    std::unique_ptr<TObject> CreateInstance(const TspClassBlock&) override
    {
        return std::make_unique<TgeoPolyWingedEdges3D>();
    }
    bool ReadData(TspDataBlock& block, TObject* object) override
    {
        return block.GetTag() == kTag3 &&
               static_cast<TgeoPolyWingedEdges3D*>(object)->System->ReadData(block);
    }
    // The container takes the elements the read created. An element that it
    // or another container holds is not taken twice (it would be freed twice).
    bool ReadReferences(TspRefBlock& block, TObject* object) override
    {
        auto* c = static_cast<TgeoPolyWingedEdges3D*>(object);
        if (block.Tag != kTag3)
            return false;
        // Blocks add to the container's lists and do not replace them, unlike ReadList.
        bool ok = true;
        for (block.First(); !block.Eof(); block.Next())
        {
            TObject* item = block.ReadObject();
            // an element one container holds already is not taken again
            auto* element = dynamic_cast<TgeoPolyElement3D*>(item);
            // The add methods set the mark as the loop runs, so an id listed twice is caught here
            // on its second turn. A refused item makes the result False but does not stop the
            // loop, and the remaining elements still find their owner.
            if (!item || item == c || (element && element->Container()))
            {
                ok = false;
                continue;
            }
            // The raw pointer is wrapped in a unique_ptr only once its class is known and no
            // container holds it; from then on this container frees it. The five classes do not
            // derive from one another, so the order of the tests does not matter.
            if (auto* v = dynamic_cast<TgeoPolyVertex3D*>(item))
                c->AddVertex(std::unique_ptr<TgeoPolyVertex3D>(v));
            else if (auto* e = dynamic_cast<TgeoPolyEdge3D*>(item))
                c->AddEdge(std::unique_ptr<TgeoPolyEdge3D>(e));
            else if (auto* w = dynamic_cast<TgeoPolyWing3D*>(item))
                c->AddWing(std::unique_ptr<TgeoPolyWing3D>(w));
            else if (auto* f = dynamic_cast<TgeoPolyFace3D*>(item))
                c->AddFace(std::unique_ptr<TgeoPolyFace3D>(f));
            else if (auto* b = dynamic_cast<TgeoPolyBody3D*>(item))
                c->AddBody(std::unique_ptr<TgeoPolyBody3D>(b));
            else
                ok = false;
        }
        return ok;
    }
};

class TContainerWriter : public TWriterBase<TgeoPolyWingedEdges3D>
{
    SY_CLASS(TContainerWriter, TspObjectWriter)
public:
    TContainerWriter() : TWriterBase("POLYWINGEDEDGES3D") {}
    void Write(TObject* object) override
    {
        auto* c = static_cast<TgeoPolyWingedEdges3D*>(object);
        c->System->WriteData(kTag3, *BlockWriter);
        // All the elements go out with the same tag and kind, and the reader sorts them by class.
        // Order within a class is kept, so indexes stay the same when every element is read back.
        for (int i = 0; i < c->VertexCount(); ++i)
            WriteObjectReference(*BlockWriter, kTag3, kKindElements, c->GetVertex(i));
        for (int i = 0; i < c->EdgeCount(); ++i)
            WriteObjectReference(*BlockWriter, kTag3, kKindElements, c->GetEdge(i));
        for (int i = 0; i < c->WingCount(); ++i)
            WriteObjectReference(*BlockWriter, kTag3, kKindElements, c->GetWing(i));
        for (int i = 0; i < c->FaceCount(); ++i)
            WriteObjectReference(*BlockWriter, kTag3, kKindElements, c->GetFace(i));
        for (int i = 0; i < c->BodyCount(); ++i)
            WriteObjectReference(*BlockWriter, kTag3, kKindElements, c->GetBody(i));
    }
};

} // namespace

void RegisterWingedEdgeFilers(TspFilerHierarchy& hierarchy)
{
    // Each record needs both its reader and its writer here. A new element class also needs a
    // branch in TContainerReader, a loop in TContainerWriter, and a place in Holds, Forget and the
    // container's destructor.
    hierarchy.RegisterReader(std::make_unique<TVertexReader>());
    hierarchy.RegisterWriter(std::make_unique<TVertexWriter>());
    hierarchy.RegisterReader(std::make_unique<TEdgeReader>());
    hierarchy.RegisterWriter(std::make_unique<TEdgeWriter>());
    hierarchy.RegisterReader(std::make_unique<TWingReader>());
    hierarchy.RegisterWriter(std::make_unique<TWingWriter>());
    hierarchy.RegisterReader(std::make_unique<TFaceReader>());
    hierarchy.RegisterWriter(std::make_unique<TFaceWriter>());
    hierarchy.RegisterReader(std::make_unique<TBodyReader>());
    hierarchy.RegisterWriter(std::make_unique<TBodyWriter>());
    hierarchy.RegisterReader(std::make_unique<TContainerReader>());
    hierarchy.RegisterWriter(std::make_unique<TContainerWriter>());
}

} // namespace sy
