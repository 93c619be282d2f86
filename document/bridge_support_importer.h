#pragma once

// Reads a BridgeSupport description (the XML file that lists a framework's classes,
// informal protocols, constants, enums and structures) into elements under the root
// of a framework document. Names, kinds and selectors are read; types and values are
// not.

#include <string>

#include <pugixml.hpp>

#include "foundation/dictionary.h"
#include "foundation/file_item.h"
#include "foundation/interfaces.h"
#include "model/model_fwd.h"

namespace BridgeSupport {

using VornDocCore::Document;
using VornDocCore::ElementPtr;

// When true, "class" entries are passed over (informal protocols are still read).
extern bool ignoreClasses;

// Imports file into document, whose root must exist. Unless skipInfo, the root takes
// the file's name, an empty "frameworkPath" and the "frameworkType" "ObjC". Every
// tenth entry is reported to progressSink (which may be nil). An empty file path does
// nothing and answers true; a file that cannot be parsed, or a document without a
// root, is told to the user naming the file, changes nothing and answers false.
bool importBridgeSupport(const vorn::FileItem& file, Document& document, VornAppCore::StatusResponder* progressSink,
                         bool skipInfo);

// Each answers the element made (for a class or informal protocol: found or made) for
// one entry, not yet attached to a parent.
ElementPtr translateNodeAsClass(const pugi::xml_node& node, Document& document);
ElementPtr translateNodeAsConstant(const pugi::xml_node& node, Document& document);
ElementPtr translateNodeAsEnum(const pugi::xml_node& node, Document& document);
ElementPtr translateNodeAsStructure(const pugi::xml_node& node, Document& document);
ElementPtr translateNodeAsMethodFunctionSelector(const pugi::xml_node& node, Document& document);

// {"name": the file's name without its extension}.
vorn::DictionaryPtr getFrameworkInfoForBridgeSupportFile(const vorn::FileItem& file);

// The element registered under id when it belongs to document; otherwise a new one
// of document's own under that id. A framework document shares the registry of the
// primitive framework, whose elements must never be taken over by an import.
ElementPtr ownElementByID(Document& document, const std::string& id);

}  // namespace BridgeSupport
