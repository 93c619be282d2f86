#pragma once

// The root of every object of a project model: elements, attributes, documents and
// value holders. An atom knows the file it stands for, its document and its parent
// (both weak, so a tree never owns itself) and its save flags. Its five store
// operations raise events that the subclasses answer level by level.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "foundation/variant.h"
#include "model/model_fwd.h"

namespace VornDocCore {

using vorn::Variant;

// A path that most of its holders never set: kept out of line, so that an empty one
// costs a pointer instead of a whole path. Reads as a std::filesystem::path.
class OptionalPath {
public:
    using path = std::filesystem::path;

    OptionalPath() = default;
    OptionalPath(const OptionalPath& other) { assign(other.get()); }
    OptionalPath(OptionalPath&&) noexcept = default;
    OptionalPath& operator=(const OptionalPath& other)
    {
        if (this != &other) assign(other.get());
        return *this;
    }
    OptionalPath& operator=(OptionalPath&&) noexcept = default;
    OptionalPath& operator=(const path& p)
    {
        assign(p);
        return *this;
    }
    OptionalPath& operator=(path&& p)
    {
        if (p.empty()) path_.reset();
        else if (path_) *path_ = std::move(p);
        else path_ = std::make_unique<path>(std::move(p));
        return *this;
    }

    const path& get() const { return path_ ? *path_ : none(); }
    operator const path&() const { return get(); }

    bool empty() const { return !path_ || path_->empty(); }
    void clear() { path_.reset(); }
    std::string string() const { return get().string(); }
    const path::value_type* c_str() const { return get().c_str(); }
    path filename() const { return get().filename(); }
    path parent_path() const { return get().parent_path(); }
    path extension() const { return get().extension(); }
    path stem() const { return get().stem(); }
    path lexically_normal() const { return get().lexically_normal(); }

    friend path operator/(const OptionalPath& a, const path& b) { return a.get() / b; }
    friend bool operator==(const OptionalPath& a, const OptionalPath& b) { return a.get() == b.get(); }
    friend bool operator==(const OptionalPath& a, const path& b) { return a.get() == b; }

private:
    static const path& none()
    {
        static const path empty;
        return empty;
    }
    void assign(const path& p)
    {
        if (p.empty()) path_.reset();
        else if (path_) *path_ = p;
        else path_ = std::make_unique<path>(p);
    }

    std::unique_ptr<path> path_;
};

class Atom : public vorn::Object {
public:
    ~Atom() override = default;

    // The file the atom stands for or is stored in; empty when there is none.
    OptionalPath file;
    // Where the file-store writers last put the atom's file; empty when never.
    OptionalPath fileSavedLocation;

    bool addedToParent = false;
    bool dirty = false;
    bool isInDatabase = false;
    bool isInFileStore = false;
    bool loadedFromFile = false;
    // Set while the atom stands in its document's dirtyAtoms only for attributes that
    // reading made, empty (Document::markDirtyByReading); any other mark clears it.
    bool markedOnlyByReading = false;

    // The owning document; nullptr when unset or gone. A document answers itself.
    DocumentPtr mainDocument() const;
    void setMainDocument(const DocumentPtr& document);
    // Shares another atom's link instead of making a new one.
    void setMainDocumentLink(const std::weak_ptr<Document>& link) { mainDocument_ = link; }
    const std::weak_ptr<Document>& mainDocumentLink() const { return mainDocument_; }

    AtomPtr parent() const { return parent_.lock(); }
    void setParent(const AtomPtr& parent)
    {
        parent_ = parent;
        linkedParent_ = parent.get();
    }
    void setParentLink(const std::weak_ptr<Atom>& link)
    {
        parent_ = link;
        linkedParent_ = nullptr;
    }
    // The same, for a caller that knows where the link leads.
    void setParentLink(const std::weak_ptr<Atom>& link, const Atom* parent)
    {
        parent_ = link;
        linkedParent_ = parent;
    }
    // Whether the parent link is known to lead to candidate, which is alive; a cheap
    // test for the hot paths that relink on every read.
    bool parentLinkLeadsTo(const Atom* candidate) const
    {
        return candidate && linkedParent_ == candidate && !parent_.expired();
    }
    const std::weak_ptr<Atom>& parentLink() const { return parent_; }

    AtomPtr savedParent() const { return savedParent_.lock(); }
    void setSavedParent(const AtomPtr& parent) { savedParent_ = parent; }

    // A weak reference to the atom itself; empty while no shared_ptr owns it.
    std::weak_ptr<Atom> selfAsWeakRef() const;

    // Store operations; each raises the event of its name (see the protected hooks).
    // Records the present parent as the saved parent first.
    void saveToDatabase();
    void saveToXMLDatabase(XMLStoreWriter& xml);
    void saveToFile();
    // The copy the class makes for the given document; nil when the class makes none.
    // For elements newIdentity asks for fresh ids.
    Variant cloneObject(bool newIdentity, const DocumentPtr& document);
    void saveAsVornBinary(vorn::WritableStream& stream);

protected:
    Atom() = default;

    virtual void saveToDatabaseEvent() {}
    virtual void saveToXMLDatabaseEvent(XMLStoreWriter& /*xml*/) {}
    virtual void saveToFileEvent() {}
    virtual Variant cloneObjectEvent(bool /*newIdentity*/, const DocumentPtr& /*document*/) { return {}; }
    virtual void saveAsVornBinaryEvent(vorn::WritableStream& /*stream*/) {}

    // Set by the document's constructor: a document is its own document.
    bool isDocument_ = false;

private:
    friend class ChangedMarks;
    // Where the atom stands in its document's changed-marks, plus one; 0 when never
    // entered (ChangedMarks checks it against the entry there).
    std::uint32_t changedMarkPlace_ = 0;
    std::weak_ptr<Document> mainDocument_;
    std::weak_ptr<Atom> parent_;
    // Where parent_ was last set to lead, when the setter knew it; nullptr otherwise.
    const Atom* linkedParent_ = nullptr;
    std::weak_ptr<Atom> savedParent_;
};

// make_shared for atoms, for the readers and factories that make thousands of them.
template <class T, class... Args>
std::shared_ptr<T> makeAtom(Args&&... args)
{
    return std::make_shared<T>(std::forward<Args>(args)...);
}

}  // namespace VornDocCore
