#pragma once

// The root object of one project tree, itself an element: it registers every
// element by id, makes new elements and attributes, keeps the undo and redo stacks
// that drive the Edit menu, and tells its owner (a project window, the library
// palette) what happens through its events. Every node of the tree points to it
// weakly; dropping the document frees the whole tree.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

#include "foundation/dictionary.h"
#include "foundation/interfaces.h"
#include "foundation/vorn_array.h"
#include "model/changed_marks.h"
#include "model/element.h"
#include "model/element_registry.h"
#include "model/store_file_identity.h"
#include "model/top_level_names.h"

namespace VornDocCore {

// A path in shell form (as the catalogue's "frameworkPath" and a project's framework
// lists hold it) back as a path: every character after a backslash stands for itself.
std::filesystem::path fromShellForm(const std::string& text);

class Document : public Element, public VornAppCore::StatusResponder {
public:
    Document();
    ~Document() override;

    // Atoms changed since the last save, each with its mark.
    std::shared_ptr<ChangedMarks> dirtyAtoms;
    // The element registry: id -> element, ignoring case; entries are never removed.
    std::shared_ptr<ElementRegistry> elementsByID;
    // Elements removed from their parent since the last SQLite save.
    VornArrayPtr deletedElements;
    // Elements moved to another parent since the last SQLite save.
    VornArrayPtr relocatedElements;
    // "database" (SQLite), or the name of another store; compared ignoring case.
    std::string projectSaveType = "database";
    // The open SQLite store of a "database" project; nullptr otherwise.
    std::shared_ptr<ElementStore> masterDatabase;
    Clock::time_point significantChangeDate;
    bool saving = false;
    bool disableSigChange = false;
    bool disableDocumentChanged = false;
    bool saveable = true;
    bool hasFileStoreFolder = false;
    // Edits make undo steps only while true.
    bool recordUndoRedo = false;
    // Whether `file` was a package folder when the project was opened or last saved:
    // a save never writes a store in the place of a package that has gone.
    bool inPackageFolder = false;
    // The store file as this document last read or wrote it (the file stores; the
    // SQLite store merges what others write).
    StoreFileIdentity storeFile;
    // Why saves are refused while the project is open read-only (another Vorn holds
    // its package); empty when it may be saved.
    std::string readOnlyReason;
    // The package's lock while this document has the project open for editing; it
    // goes with the document.
    std::shared_ptr<vorn::Object> packageLock;
    // The children of the project root by name, for links that name a class.
    TopLevelNames topLevelNames;

    // ---- registry and factories
    ElementPtr newElement();
    ElementPtr newElementWithCustomID(const std::string& id);
    // attributeRoom: how many attributes the caller will give the element, the id
    // included, when it knows (0: unknown).
    ElementPtr newElementWithRelativeID(std::size_t attributeRoom = 0);
    // attributeRoom as above, for an element made now.
    ElementPtr getNewElementByID(const std::string& id, std::size_t attributeRoom = 0);
    ElementPtr getElementByID(const std::string& id) const;
    AttributePtr newAttribute();
    // The project root (first child), or nullptr.
    ElementPtr root();
    // The chosen target, else the root, else a new unregistered element; never nullptr.
    ElementPtr activeTarget();
    void setActiveTarget(const ElementPtr& target);

    // ---- changed state
    // Only the user's edits change a project: an edit leaves a step on the undo stack,
    // or, where it has none, is noted as an edit without an undo step. Reading,
    // looking up, inheriting, showing and generating change neither. The project has
    // unsaved changes when the undo stack no longer stands where it stood at the last
    // save (or opening), or when an edit without an undo step was made since.
    bool hasUnsavedChanges() const;
    // The project as it is now is what its store holds: after opening and saving.
    void markSaved();
    // Notes an edit of the project that Undo cannot take back. Ignored while the
    // document is quiet, while Undo or Redo replays a step, and while it is read.
    void noteEditWithoutUndoStep();
    // Whether changes now are maintenance rather than the user's edits.
    bool isQuiet() const { return quietDepth_ > 0; }

    // While one lives, changes of the document are maintenance: no undo step, no
    // edit noted. Whatever they change is still marked for the next save.
    class Quiet {
    public:
        explicit Quiet(Document* doc);
        explicit Quiet(const DocumentPtr& doc) : Quiet(doc.get()) {}
        ~Quiet();
        Quiet(const Quiet&) = delete;
        Quiet& operator=(const Quiet&) = delete;

    private:
        Document* doc_;
        bool recorded_ = false;
    };

    // ---- undo and redo
    void addUndoRedo(const UndoRedoPtr& step);
    // Reverses the top undo step without touching recordUndoRedo.
    void addUndoRedo();
    void invoke_Undo();
    void invoke_Redo();
    void undoRedoCaptrueStart() { capturingUndoRedos = true; }
    void undoRedoCaptrueEnd() { capturingUndoRedos = false; }
    const VornArray& undoStack() const { return *stackUndo; }
    const VornArray& redoStack() const { return *stackRedo; }

    // ---- events, progress and errors
    void statusUpdated(const std::string& title, const std::string& message, std::int32_t value,
                       std::int32_t maximum) override;
    void invoke_statusUpdate(const std::string& title, const std::string& message, std::int32_t value,
                             std::int32_t maximum);
    void invoke_documentLoaded();
    void invoke_elementAddedChild(const ElementPtr& parentElement, const ElementPtr& child);
    void invoke_elementChanged(const NodePtr& node, const std::string& what, const Variant& first,
                               const Variant& second, const Variant& third);
    void invoke_selectElement(const ElementPtr& element, bool open, std::int32_t line);
    void postError(const std::string& category, const std::string& kind, std::int32_t line,
                   const std::string& message, const ElementPtr& element);

    // Enters an atom in dirtyAtoms with the given mark.
    void markDirty(const AtomPtr& atom, bool isDirty);
    // Enters an element in dirtyAtoms, as markDirty does, for an attribute that
    // reading it made, empty. An empty value has no row to write: while nothing else
    // marks the element, its mark stands for nothing a store must write.
    void markDirtyByReading(const AtomPtr& element);
    // Whether the atom stands in dirtyAtoms only through markDirtyByReading.
    bool markedOnlyByReading(const Atom& atom) const;

    // Loads the frameworks a project imports when it has loaded; the framework
    // catalogue installs it. Called with the framework bundle and the document as
    // progress sink.
    using FrameworkLoader = std::function<void(const std::filesystem::path&, VornAppCore::StatusResponder&)>;
    static void setFrameworkLoader(FrameworkLoader loader);

protected:
    // The document's events, for the window or palette that owns it.
    virtual void statusUpdatedEvent(const std::string& /*title*/, const std::string& /*message*/,
                                    std::int32_t /*value*/, std::int32_t /*maximum*/)
    {
    }
    virtual void documentLoaded() {}
    virtual void elementAddedChild(const ElementPtr& /*parentElement*/, const ElementPtr& /*child*/) {}
    virtual void errorPosted(const std::string& /*category*/, const std::string& /*kind*/, std::int32_t /*line*/,
                             const std::string& /*message*/, const ElementPtr& /*element*/)
    {
    }
    virtual void elementSelected(const ElementPtr& /*element*/, bool /*open*/, std::int32_t /*line*/) {}
    virtual void documentCanDisplay() {}
    virtual void elementChanged(const NodePtr& /*node*/, const std::string& /*what*/, const Variant& /*first*/,
                                const Variant& /*second*/, const Variant& /*third*/)
    {
    }
    // Whether the project has unsaved changes may have changed: an undo step was added,
    // undone or redone, an edit without one was noted, or the project was saved.
    virtual void unsavedChangesMayHaveChanged() {}

private:
    friend class Element;
    friend class QuietBuild;

    ElementPtr makeBoundElement();
    void bind(Atom& atom);
    void refreshEditMenu();
    void replayTop(VornArrayPtr& stack);
    // True while a step is replayed, so that putting it on the other stack is not
    // taken for a new edit.
    bool replaying_ = false;
    void releaseOwnedElements();

    VornArrayPtr stackUndo;
    VornArrayPtr stackRedo;
    ElementPtr activeTarget_;
    // The link every bound atom shares, made at the first bind.
    std::weak_ptr<Document> documentLink_;
    bool capturingUndoRedos = false;
    // The changed state: the undo step on top at the last save (none when the stack was
    // empty) and the stack's depth then; edits without undo step since then.
    std::weak_ptr<vorn::Object> savedUndoTop_;
    std::int32_t savedUndoDepth_ = 0;
    bool editsWithoutUndoStep_ = false;
    std::int32_t quietDepth_ = 0;
    // Elements placed by project readers that wait for their module's member index.
    std::int64_t unindexedMembers_ = 0;
    // Placements come in rounds: a new round begins with the first placement after a
    // module was swept, so a module swept in the present round has nothing waiting.
    std::uint32_t placementRound_ = 1;
    bool sweptSincePlacement_ = false;
};

}  // namespace VornDocCore
