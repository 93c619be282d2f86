#pragma once

// The one value of a node. It loads lazily (from the element's SQLite row or from
// the file the node stands for), records an undo step and tells its node when the
// value is changed through data, and keeps the marks the stores need. The stores
// write it through the atom's store events.

#include <string>

#include "model/atom.h"

namespace VornDocCore {

class DataHolder : public Atom {
public:
    // Provided rather than defaulted: make_shared then builds a holder in place
    // without first zeroing all of it, which a store read pays for every value.
    // Every member has its own initialiser.
    DataHolder() {}

    // Loads the value on first use and answers it.
    Variant data();
    // The change with undo step, dirty mark and notice.
    void setData(const Variant& value);

    virtual void changeValueTo(const Variant& value);
    // Stores the value and counts as loaded: no undo step, no dirty mark, no notice.
    virtual void changeValuePrimitive(Variant value);
    virtual void loadValue();
    // Whether the value in memory is empty (nil, empty list, empty text, false);
    // never loads.
    virtual bool isEmpty() const;
    // The same test for a value held anywhere.
    static bool isEmptyValue(const Variant& value);
    // Whether the stores leave the value out: nil and an empty text always; the Boolean
    // false and an empty list only as an attribute's value, where they mean the same as
    // no attribute. An element's own false or empty list is a value of its own.
    bool isLeftOutOfStores() const;

    // The address of the value's SQLite row: the owning element's tag, the attribute's
    // name (".value" for an element's own value) and the row type.
    virtual std::string tableID();
    virtual std::string rowID();
    virtual std::string typeID();

    // The value in memory, without loading (for writers that must not force a load).
    const Variant& storedValue() const { return data_; }

    bool dataLoaded = false;
    // The value lives in the node's own file (file elements).
    bool fileSameAsParent = false;
    // The data of a row of style "URL".
    std::string URL;

protected:
    // Reads a value from file when neither the row nor anything else gave one;
    // filled by the file store.
    virtual void loadValueFromFile();

    // The holder's row, its copy and its file (the stores' code).
    void saveToDatabaseEvent() override;
    Variant cloneObjectEvent(bool newIdentity, const DocumentPtr& document) override;
    void saveToFileEvent() override;
    // The value record of the XML and binary stores (xml_store.cpp, binary_store.cpp).
    void saveToXMLDatabaseEvent(XMLStoreWriter& xml) override;
    void saveAsVornBinaryEvent(vorn::WritableStream& stream) override;

private:
    Variant data_;
};

}  // namespace VornDocCore
