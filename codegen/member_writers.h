#pragma once

// The writers of a generated class's members: methods and actions, instance variables
// and properties, the two once-only set-up methods with their statements, event
// forwarders and event handlers. Each appends to the writer it is given and registers
// the member in that writer's line map at the member's first line where the line is
// to be traced back to the member.

#include <optional>
#include <string>

#include "codegen/document_writer.h"
#include "model/model_fwd.h"

namespace VornCodeCore {

using VornDocCore::ElementPtr;
class ObjectiveCBuilder;

// ---- methods, class methods and actions; instance variables and properties
void writeDecelerationForMethodHeader(DocumentWriter& writer, const ElementPtr& method, const ElementPtr& cls,
                                      const ElementPtr& target);
void writeDecelerationForMethodImplementation(DocumentWriter& writer, const ElementPtr& method, const ElementPtr& cls,
                                              const ElementPtr& object, const ElementPtr& target,
                                              const ObjectiveCBuilder* builder);
void writeIvarDecelerationForPropertyHeader(DocumentWriter& writer, const ElementPtr& member, const ElementPtr& cls,
                                            const ElementPtr& target);
void writeDecelerationForPropertyHeader(DocumentWriter& writer, const ElementPtr& member, const ElementPtr& cls,
                                        const ElementPtr& target);
void writeDecelerationForPropertyImplementation(DocumentWriter& writer, const ElementPtr& member,
                                                const ElementPtr& cls, const ElementPtr& target);
// The selector a method answers to, first label included: "move:andY:".
std::string getMethodSelectorName(const ElementPtr& method);
// How a method, class method or action is written: its selector, from the parameters its
// head is written with (inherited ones included), and its name with those parameters as
// the user declared them ("increment(step As Integer)").
struct WrittenMethodName {
    std::string selector, declared;
};
WrittenMethodName writtenMethodName(const ElementPtr& method);

// ---- the set-up methods automatic_assignIvarValues and automatic_setupObjects
void writeDeclarationForAssignIvarValuesHeader(DocumentWriter& writer, const ElementPtr& cls,
                                               const ElementPtr& target);
void writeDeclarationForSetupObjectsHeader(DocumentWriter& writer, const ElementPtr& cls, const ElementPtr& target);
void writeDeclarationForForAssignIvarValuesImplementation(DocumentWriter& writer, const ElementPtr& cls,
                                                          const ElementPtr& object, const ElementPtr& target,
                                                          const ObjectiveCBuilder* builder);
void writeDeclarationForSetupObjectsImplementation(DocumentWriter& writer, const ElementPtr& cls,
                                                   const ElementPtr& target, const ObjectiveCBuilder* builder);
// The statements for the value setters, actions and owned objects of owner, addressed
// to self (no other element) or to the property other.
void writeDeclarationForSetupObjectsImplementationMethod(DocumentWriter& writer, const ElementPtr& owner,
                                                         const ElementPtr& other, const ElementPtr& target,
                                                         const ObjectiveCBuilder* builder);
// The Objective-C value of a value setter: its arguments in order, labelled after the
// first under the "Setter Method" scheme.
// Why an object member's "Assign To" text cannot be written with its scheme, or nullopt:
// a method (one ":" may end its name), a property or a key, each a plain name. Without
// a scheme the text is not used and anything goes.
std::optional<std::string> objectAssignmentProblem(const std::string& scheme, const std::string& assignment);
// The statement that hands the new object named name to its owner (receiver "self" for a
// class's own object, or the property or object other): "[self addSubview:label1];",
// "[[self contentView] addSubview:label1];" for a window, "self.key=label1;"; empty
// without a scheme. What the generator writes and what the object's page previews.
std::string objectAssignmentStatement(const ElementPtr& member, const ElementPtr& owner, const ElementPtr& other,
                                      const std::string& name, const std::string& assignment,
                                      const ElementPtr& target);
// The receiver of an object's assignment: a window's content view for "addSubview".
std::string objectAssignmentReceiver(const std::string& receiver, const ElementPtr& receiverClass,
                                     const std::string& assignment, const ElementPtr& target);

std::string getSetterValue(const ElementPtr& valueSetter, const ElementPtr& owner, const ElementPtr& other,
                           const ElementPtr& target, const ObjectiveCBuilder* builder);

// ---- events
void writeDecelerationForEventDefinitionHeader(DocumentWriter& writer, const ElementPtr& event,
                                               const ElementPtr& cls, const ElementPtr& target);
void writeDecelerationForEventDefinitionImplementation(DocumentWriter& writer, const ElementPtr& event,
                                                       const ElementPtr& cls, const ElementPtr& object,
                                                       const ElementPtr& target, const ObjectiveCBuilder* builder);
// The method a class runs when one of its events is raised and no subclass handles it:
// it does nothing (and answers zero), so that raising an unhandled event is harmless.
void writeDefaultEventHandlerHeader(DocumentWriter& writer, const ElementPtr& event, const ElementPtr& cls,
                                    const ElementPtr& target);
void writeDefaultEventHandlerImplementation(DocumentWriter& writer, const ElementPtr& event, const ElementPtr& cls,
                                            const ElementPtr& target);
// A handler of an inherited event that has code: a method under the handler name of the
// event's definition, with the definition's parameters and result and the handler's body.
// Nothing is written when the definition is not generated in this build.
void writeEventHandlerHeader(DocumentWriter& writer, const ElementPtr& handler, const ElementPtr& cls,
                             const ElementPtr& target, const ObjectiveCBuilder& builder);
void writeEventHandlerImplementation(DocumentWriter& writer, const ElementPtr& handler, const ElementPtr& cls,
                                     const ElementPtr& target, const ObjectiveCBuilder& builder);

}  // namespace VornCodeCore
