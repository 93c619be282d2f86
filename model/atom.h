#pragma once

// The root of every object of a project model: elements, attributes, documents and
// value holders. An atom knows the file it stands for, its document and its parent
// (both weak, so a tree never owns itself) and its save flags. Its five store
// operations raise events that the subclasses answer level by level.

#include <filesystem>
#include <memory>

#include "foundation/variant.h"
#include "model/model_fwd.h"

namespace VornDocCore {

using vorn::Variant;

class Atom : public vorn::Object {
public:
    ~Atom() override = default;

    // The file the atom stands for or is stored in; empty when there is none.
    std::filesystem::path file;
    // Where the file-store writers last put the atom's file; empty when never.
    std::filesystem::path fileSavedLocation;

    bool addedToParent = false;
    bool dirty = false;
    bool isInDatabase = false;
    bool isInFileStore = false;
    bool loadedFromFile = false;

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

    // A weak reference to the atom itself; empty while no shared_ptr owns it. Kept
    // once made: models hand it out for every attribute and value they link.
    const std::weak_ptr<Atom>& selfAsWeakRef() const;

    // Store operations; each raises the event of its name (see the protected hooks).
    // Records the present parent as the saved parent first.
    void saveToDatabase();
    void saveToXMLDatabase(pugi::xml_node& parentNode, pugi::xml_document& xmlDocument);
    void saveToFile();
    // The copy the class makes for the given document; nil when the class makes none.
    // For elements newIdentity asks for fresh ids.
    Variant cloneObject(bool newIdentity, const DocumentPtr& document);
    void saveAsVornBinary(vorn::WritableStream& stream);

protected:
    Atom() = default;

    virtual void saveToDatabaseEvent() {}
    virtual void saveToXMLDatabaseEvent(pugi::xml_node& /*parentNode*/, pugi::xml_document& /*xmlDocument*/) {}
    virtual void saveToFileEvent() {}
    virtual Variant cloneObjectEvent(bool /*newIdentity*/, const DocumentPtr& /*document*/) { return {}; }
    virtual void saveAsVornBinaryEvent(vorn::WritableStream& /*stream*/) {}

    // Set by the document's constructor: a document is its own document.
    bool isDocument_ = false;

private:
    template <class T, class... Args>
    friend std::shared_ptr<T> makeAtom(Args&&... args);

    std::weak_ptr<Document> mainDocument_;
    std::weak_ptr<Atom> parent_;
    // Where parent_ was last set to lead, when the setter knew it; nullptr otherwise.
    const Atom* linkedParent_ = nullptr;
    std::weak_ptr<Atom> savedParent_;
    // selfAsWeakRef's answer, made on its first call while an owner exists; an owned
    // atom keeps its owner until it is destroyed. A copy of an atom is another object
    // and starts without it.
    struct SelfLink {
        std::weak_ptr<Atom> link;
        SelfLink() = default;
        SelfLink(const SelfLink&) {}
        SelfLink& operator=(const SelfLink&) { return *this; }
    };
    mutable SelfLink self_;
};

// make_shared for atoms: the new atom's weak self-reference is kept from the start,
// for the readers and factories that make thousands of them and link each.
template <class T, class... Args>
std::shared_ptr<T> makeAtom(Args&&... args)
{
    auto atom = std::make_shared<T>(std::forward<Args>(args)...);
    static_cast<Atom&>(*atom).self_.link = atom;
    return atom;
}

}  // namespace VornDocCore
