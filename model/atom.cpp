/*
 * Resolves an atom's weak links and forwards its store operations to the virtual event hooks,
 * which do the writing.
 */
#include "model/atom.h"

#include "model/document.h"

namespace VornDocCore {

DocumentPtr Atom::mainDocument() const
{
    if (auto d = mainDocument_.lock()) return d;
    // A document without a link answers itself, but only while a shared_ptr owns it; otherwise the
    // result is null.
    if (isDocument_) return std::static_pointer_cast<Document>(std::const_pointer_cast<vorn::Object>(weak_from_this().lock()));
    return nullptr;
}

void Atom::setMainDocument(const DocumentPtr& document) { mainDocument_ = document; }

std::weak_ptr<Atom> Atom::selfAsWeakRef() const
{
    auto self = std::const_pointer_cast<vorn::Object>(weak_from_this().lock());
    if (!self) return {};
    return std::static_pointer_cast<Atom>(std::move(self));
}

void Atom::saveToDatabase()
{
    // A parent that is gone leaves the earlier saved parent in place. The event comes afterwards,
    // so its handlers already see the new one.
    if (auto p = parent_.lock()) savedParent_ = parent_;
    saveToDatabaseEvent();
}

void Atom::saveToXMLDatabase(XMLStoreWriter& xml)
{
    saveToXMLDatabaseEvent(xml);
}

void Atom::saveToFile() { saveToFileEvent(); }

Variant Atom::cloneObject(bool newIdentity, const DocumentPtr& document)
{
    return cloneObjectEvent(newIdentity, document);
}

void Atom::saveAsVornBinary(vorn::WritableStream& stream) { saveAsVornBinaryEvent(stream); }

}  // namespace VornDocCore
