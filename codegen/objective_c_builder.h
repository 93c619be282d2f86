#pragma once

// The generator of one build target's Objective-C sources. Its constructor collects the
// classes, projects, objects and structures the target takes part in, in tree order, and
// names them for Objective-C (the names stay on the elements as temporary values);
// buildSourceFiles writes "classes.h", "classes.m" and "main.m". The builder keeps its
// two writers, and with them the line maps through which the compiler's messages are
// traced back to elements.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "codegen/document_writer.h"
#include "foundation/dictionary.h"
#include "foundation/vorn_array.h"
#include "model/model_fwd.h"

namespace VornCodeCore {

using VornAppCore::VornArrayPtr;
using VornDocCore::ElementPtr;

class ObjectiveCBuilder {
public:
    explicit ObjectiveCBuilder(const ElementPtr& target);
    ~ObjectiveCBuilder();
    ObjectiveCBuilder(const ObjectiveCBuilder&) = delete;
    ObjectiveCBuilder& operator=(const ObjectiveCBuilder&) = delete;

    // Writes the three sources into folder. The flag does not change what is written.
    // A file that cannot be written is posted as a build error. A class, object or
    // member whose name (as the generator names it) is no Objective-C identifier is
    // posted as a build error against it, and nothing is written.
    void buildSourceFiles(const std::filesystem::path& folder, bool flag);
    // Writes "main.m" from the template of the target's first platform.
    void createAllNecessaryNibless(const std::filesystem::path& folder);
    // The interface of element into writerH and its implementation into writerM.
    void writeClass(const ElementPtr& element);
    // A reduced writeClass that nothing calls; kept for the class browser's use.
    void writeObject(const ElementPtr& element);

    // Whether element is one of the classes this builder writes.
    bool isGeneratedClass(const ElementPtr& element) const;

    std::unique_ptr<DocumentWriter> writerM;
    std::unique_ptr<DocumentWriter> writerH;
    // Classes, projects and objects in collection order.
    VornArrayPtr classList;
    // Basic name -> element.
    vorn::DictionaryPtr fullBasicNameToClass;
    // Never made.
    vorn::DictionaryPtr structuresObjCNameByFullBasicName;
    VornArrayPtr structuresList;
    ElementPtr target;
    vorn::DictionaryPtr fullBasicNameToStructure;
    // Element -> Objective-C name.
    vorn::DictionaryPtr classToFullObjCName;
    vorn::DictionaryPtr fullBasicNameToFullObjName;
    // "gcc", "clang" or empty.
    std::string tool;

private:
    // The interface blocks of the classes in an order the compiler accepts: a generated
    // superclass before its subclasses, otherwise collection order.
    std::vector<ElementPtr> interfaceOrder() const;
    // Posts an error for each name that cannot stand in the source; false when any did.
    bool namesAreIdentifiers();
    // Posts an error for each method of a class written under the selector of an
    // earlier one of the same class (against the later one); false when any was.
    bool methodsAreDistinct();
    void writeClassInto(DocumentWriter& header, const ElementPtr& element);
    void writeInterfaceHead(DocumentWriter& header, const ElementPtr& element, const std::string& containerType,
                            bool withIvars);
};

// Why text cannot stand as a name in the generated source, or nullopt when it can: a
// letter or "_", then letters, digits and "_", and, unless the name is one the writers
// respell (a property's), no word C or Objective-C claims.
std::optional<std::string> identifierProblem(const std::string& text, bool respelt = false);

// The collection walk over the module members of module, for target.
void addAllClassesAndStructureToLists(const ElementPtr& target, const ElementPtr& module,
                                      VornAppCore::VornArray& classList, VornAppCore::VornArray& structuresList);
// "Project_UI_MainWindow": the enclosing names joined by "_", or the explicit "objCname".
std::string getClassObjectiveCName(const ElementPtr& element, bool last);
// "Project.UI.MainWindow".
std::string getClassBasicName(const ElementPtr& element, bool last);
// "NSObject.NSResponder.NSWindow": the superclass chain, most distant first.
std::string getClassArchyPath(const ElementPtr& element, bool last);
// The superclass the target sees; nullptr when there is none.
ElementPtr memberEsSupperClass(const ElementPtr& member, const ElementPtr& target);

}  // namespace VornCodeCore
