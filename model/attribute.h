#pragma once

// A named setting of an element: its tag is the name, its parent the element, its
// value the data holder. A change of its value reaches the element unless the name
// begins with "un." (user-interface state).

#include "model/node.h"

namespace VornDocCore {

class Attribute : public Node {
public:
    // Provided rather than defaulted, as DataHolder's: no zeroing before the members'
    // own initialisers run.
    Attribute() {}

    // Whether the value in memory is empty; never loads.
    bool isEmpty() const;
    // Drops the value holder (a closing document's teardown).
    void releaseHolder() { releaseNodeContents(); }

protected:
    Variant cloneObjectEvent(bool newIdentity, const DocumentPtr& document) override;
    void valueChangedEvent(const Variant& oldValue, const Variant& newValue) override;
    // The attribute's XML and binary records (xml_store.cpp, binary_store.cpp).
    void nodeSaveToXMLDatabaseEvent(XMLStoreWriter& xml) override;
    void saveAsVornBinaryEvent(vorn::WritableStream& stream) override;
};

// Whether an attribute name holds user-interface state (begins with "un.", any case).
bool isUserInterfaceAttributeName(const std::string& name);

}  // namespace VornDocCore
