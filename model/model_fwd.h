#pragma once

// Forward declarations of the project model's classes, for headers that only pass
// them around.

#include <memory>

namespace vorn {
class WritableStream;
}

namespace VornDocCore {

class Atom;
class Node;
class DataHolder;
class Element;
class Attribute;
class Document;
class UndoRedo;
class ElementArray;
class superClassAssociation;
class CollectionGrid;
class NodeEditor;
class ElementStore;
class XMLStoreWriter;

using AtomPtr = std::shared_ptr<Atom>;
using NodePtr = std::shared_ptr<Node>;
using DataHolderPtr = std::shared_ptr<DataHolder>;
using ElementPtr = std::shared_ptr<Element>;
using AttributePtr = std::shared_ptr<Attribute>;
using DocumentPtr = std::shared_ptr<Document>;
using UndoRedoPtr = std::shared_ptr<UndoRedo>;

}  // namespace VornDocCore
