#include "ui/windows/project_window.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QClipboard>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMargins>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QScopedValueRollback>
#include <QScreen>
#include <QShortcut>
#include <QToolButton>
#include <QSignalBlocker>
#include <QStyle>
#include <QTextEdit>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <algorithm>
#include <cstdlib>
#include <utility>

#include "codegen/objective_c_builder.h"
#include "document/package_lock.h"
#include "document/project_package.h"
#include "document/save_guard.h"
#include "foundation/ci_text.h"
#include "foundation/file_item.h"
#include "foundation/folder_item_extends.h"
#include "foundation/vorn_array.h"
#include "model/attribute.h"
#include "model/data_holder.h"
#include "model/edit_menu.h"
#include "model/element.h"
#include "model/element_icons.h"
#include "model/name_lookup.h"
#include "model/document.h"
#include "model/super_class_association.h"
#include "model/quiet_build.h"
#include "model/undo_redo.h"
#include "ui/app_services.h"
#include "ui/browser/element_browser.h"
#include "ui/browser/element_clipboard.h"
#include "ui/browser/element_removal.h"
#include "ui/browser/results_view.h"
#include "ui/classbrowser/class_browser.h"
#include "ui/editors/list_box.h"
#include "ui/editors/node_value_editor.h"
#include "ui/pictures/app_pictures.h"
#include "ui/platform/dialogs.h"
#include "ui/platform/popup_menu_extends.h"
#include "ui/platform/window_stacking.h"
#include "ui/views/control.h"
#include "ui/views/element_picker.h"
#include "ui/views/tabs_cell.h"
#include "ui/views/view_shells.h"
#include "ui/windows/project_toolbar.h"
#include "ui/windows/project_window_editors.h"
#include "ui/windows/proxy_icon.h"

using VornDocCore::Element;
using VornDocCore::ElementPtr;
using vorn::equalsIgnoreCase;
using vorn::Variant;

namespace {

constexpr int formWidth = 1162;
constexpr int formHeight = 748;
constexpr int minimumSide = 64;

// The content area: tells the window after every change of its size.
class ProjectWindowContent : public Control {
public:
    using Control::Control;
    std::function<void()> onResized;

protected:
    void controlResized() override
    {
        if (onResized) onResized();
    }
};

// The number at the start of a field, as a whole number; 0 when the field starts with none.
int leadingNumber(const std::string& field)
{
    const char* start = field.c_str();
    char* end = nullptr;
    const double value = std::strtod(start, &end);
    if (end == start || !(value == value)) return 0;
    return static_cast<int>(std::clamp(value, -1.0e9, 1.0e9));
}

// Fields of a text split at single spaces.
std::vector<std::string> fieldsOf(const std::string& text)
{
    std::vector<std::string> fields;
    std::size_t start = 0;
    while (true) {
        const std::size_t space = text.find(' ', start);
        fields.push_back(text.substr(start, space == std::string::npos ? std::string::npos : space - start));
        if (space == std::string::npos) break;
        start = space + 1;
    }
    return fields;
}

QPixmap elementIcon16(const ElementPtr& element)
{
    const std::string name = VornDocCore::getSize16IconForElement(element);
    if (name.empty()) return {};
    if (name == "XcodeGenericTarget") return vorn::resources::XcodeGenericTarget();
    return vorn::resources::resourcePicture(QString::fromStdString(name) + ".png");
}

bool isPicture(const Variant& value) { return value.as<vorn::Picture>() != nullptr; }

}  // namespace

// ---------------------------------------------------------------- the document's events

void VornProjectWindow::MainDocument::statusUpdatedEvent(const std::string& title, const std::string& message,
                                                         std::int32_t value, std::int32_t maximum)
{
    if (window) window->mainDocument_statusUpdated(title, message, value, maximum);
}

void VornProjectWindow::MainDocument::documentLoaded()
{
    if (window) window->mainDocument_documentLoaded();
}

void VornProjectWindow::MainDocument::elementAddedChild(const ElementPtr& parentElement, const ElementPtr& child)
{
    if (window) window->mainDocument_elementAddedChild(parentElement, child);
}

void VornProjectWindow::MainDocument::errorPosted(const std::string& category, const std::string& kind,
                                                  std::int32_t line, const std::string& message,
                                                  const ElementPtr& element)
{
    if (window) window->mainDocument_errorPosted(category, kind, line, message, element);
}

void VornProjectWindow::MainDocument::elementSelected(const ElementPtr& element, bool open, std::int32_t line)
{
    if (window) window->mainDocument_elementSelected(element, open, line);
}

void VornProjectWindow::MainDocument::documentCanDisplay()
{
    if (window) window->mainDocument_documentCanDisplay();
}

void VornProjectWindow::MainDocument::elementChanged(const VornDocCore::NodePtr& node, const std::string& what,
                                                     const Variant& first, const Variant&, const Variant&)
{
    if (window) window->mainDocument_elementChanged(node, what, first);
}

void VornProjectWindow::MainDocument::unsavedChangesMayHaveChanged()
{
    // The title marks unsaved changes, as the desktop's other programs do.
    if (window) {
        window->setWindowModified(hasUnsavedChanges());
        window->followInheritedMembers();
    }
}

// ---------------------------------------------------------------- form and lifecycle

VornProjectWindow::VornProjectWindow()
{
    setAttribute(Qt::WA_DeleteOnClose);
    if (QMenuBar* bar = vorn::appServices().makeMenuBar(this)) setMenuBar(bar);
    setWindowTitle(QString::fromUtf8("Loading\u2026"));
    // Ctrl+W closes the window as its close button does, asking about unsaved changes.
    connect(new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_W), this), &QShortcut::activated, this, &QWidget::close);
    setMinimumSize(minimumSide, minimumSide);
    setMaximumSize(32000, 32000);

    mainDocument = newMainDocument();
    CreateControls();
    mainDocument->window = this;
    vorn::appServices().registerProjectWindow(this);
}

std::shared_ptr<VornProjectWindow::MainDocument> VornProjectWindow::newMainDocument()
{
    auto document = std::make_shared<MainDocument>();
    document->projectSaveType = "database";
    document->saveable = true;
    document->saving = false;
    document->disableSigChange = false;
    document->disableDocumentChanged = false;
    document->hasFileStoreFolder = false;
    document->recordUndoRedo = true;
    return document;
}

VornProjectWindow::~VornProjectWindow()
{
    Event_Close();
    if (mainDocument) mainDocument->window = nullptr;
}

void VornProjectWindow::CreateControls()
{
    // The toolbar and the menu bar first, so that the window can take the size that gives
    // the content area the form's size before the content is placed.
    Toolbar11 = new Toolbar1(this);
    addToolBar(Qt::TopToolBarArea, Toolbar11);
    const int chrome = (menuBar() && menuWidget() ? menuWidget()->sizeHint().height() : 0) +
                       Toolbar11->sizeHint().height();
    resize(formWidth, formHeight + chrome);

    auto* area = new ProjectWindowContent(this);
    area->setObjectName("ProjectWindowContent");
    area->setBounds(0, 0, formWidth, formHeight);
    content = area;

    ElementBrowser1 = new ElementBrowser(area);
    ElementBrowser1->setObjectName("ElementBrowser1");
    ElementBrowser1->setBounds(0, 29, 250, 687);
    setEdgeLocks(ElementBrowser1, true, true, false, true);
    ElementBrowser1->acceptableMemberTypes = "project,class,target,file,folder,protocol";
    ElementBrowser1->setFocusPolicy(Qt::NoFocus);

    ViewTabView1 = new ViewTabViewCC(area);
    ViewTabView1->setObjectName("ViewTabView1");
    ViewTabView1->setBounds(249, -1, 913, 717);
    setEdgeLocks(ViewTabView1, true, true, true, true);
    ViewTabView1->setFocusPolicy(Qt::NoFocus);

    QFont small = font();
    small.setPixelSize(11);

    targetPopupMenu = new QComboBox(area);
    targetPopupMenu->setObjectName("targetPopupMenu");
    targetPopupMenu->setGeometry(90, 5, 153, 20);
    targetPopupMenu->setFont(small);
    setEdgeLocks(targetPopupMenu, true, true, false, false);

    StaticText1 = new QLabel("Active Target:", area);
    StaticText1->setObjectName("StaticText1");
    StaticText1->setGeometry(7, 4, 78, 20);
    StaticText1->setFont(small);
    StaticText1->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setEdgeLocks(StaticText1, true, true, false, false);

    ProgressBar1 = new QProgressBar(area);
    ProgressBar1->setObjectName("ProgressBar1");
    ProgressBar1->setGeometry(7, 723, 236, 20);
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    ProgressBar1->setTextVisible(false);
    ProgressBar1->hide();
    setEdgeLocks(ProgressBar1, true, false, false, true);

    StatusText = new QLabel("Fine", area);
    StatusText->setObjectName("StatusText");
    StatusText->setGeometry(255, 723, 901, 20);
    StatusText->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setEdgeLocks(StatusText, true, false, true, true);

    setCentralWidget(area);
    setContentSize(formWidth, formHeight);

    // Open the views (the tab view builds its strip), then connect the handlers.
    ElementBrowser1->embedWithin(area);
    ViewTabView1->handlers.open = [this] {
        ViewTabView1->borderLeft = true;
        ViewTabView1->borderTop = true;
        ViewTabView1->borderBottom = true;
    };
    ViewTabView1->embedWithin(area);
    Toolbar11_Open();

    // Tab walks the panes as they stand: the toolbar's commands from left to right, the
    // target popup, the element tree, the tab strip, then the page of the tab shown.
    QWidget* previous = nullptr;
    auto follow = [&](QWidget* next) {
        if (!next) return;
        if (previous) setTabOrder(previous, next);
        previous = next;
    };
    for (QAction* item : Toolbar11->actions()) follow(qobject_cast<QToolButton*>(Toolbar11->widgetForAction(item)));
    follow(targetPopupMenu);
    follow(ElementBrowser1->Listbox1);
    follow(ViewTabView1->tabs);

    area->onResized = [this] { setupAreas(); };
    ViewTabView1->tabShown = [this] { frontPageShown(); };
    connect(Toolbar11, &QToolBar::actionTriggered, this,
            [this](QAction* item) { Toolbar11_Action(item->objectName().toStdString()); });
    connect(targetPopupMenu, &QComboBox::currentIndexChanged, this, [this] { targetPopupMenu_Change(); });
    StatusText->installEventFilter(this);
    ElementBrowser1->Listbox1->installEventFilter(this);
}

void VornProjectWindow::setContentSize(int width, int height)
{
    if (QLayout* l = layout()) l->activate();
    const QSize now = centralWidget() ? centralWidget()->size() : QSize(width, height);
    const QSize chrome = size() - now;
    resize(width + chrome.width(), height + chrome.height());
    if (QLayout* l = layout()) l->activate();
}

int VornProjectWindow::Left() const { return geometry().x(); }
int VornProjectWindow::Top() const { return geometry().y(); }
int VornProjectWindow::Width() const { return content ? content->width() : 0; }
int VornProjectWindow::Height() const { return content ? content->height() : 0; }

void VornProjectWindow::setBounds(int left, int top, int width, int height)
{
    if (QLayout* l = layout()) l->activate();
    const QSize chrome = size() - (content ? content->size() : size());
    QScreen* at = QGuiApplication::screenAt(QPoint(left, top));
    if (!at) at = screen() ? screen() : QGuiApplication::primaryScreen();
    width = std::max(width, minimumSide);
    height = std::max(height, minimumSide);
    if (at) {
        // Kept on the screen with its title bar and borders: no larger than the screen's
        // free area, and wholly on it.
        const QRect free = at->availableGeometry().marginsRemoved(vorn::decorationAround(*this));
        width = std::max(minimumSide, std::min(width, free.width() - chrome.width()));
        height = std::max(minimumSide, std::min(height, free.height() - chrome.height()));
        left = std::clamp(left, free.left(), std::max(free.left(), free.right() + 1 - width - chrome.width()));
        top = std::clamp(top, free.top(), std::max(free.top(), free.bottom() + 1 - height - chrome.height()));
    }
    setGeometry(left, top, width + chrome.width(), height + chrome.height());
    if (QLayout* l = layout()) l->activate();
}

void VornProjectWindow::setupAreas()
{
    if (ViewTabView1 && ElementBrowser1 && content) ViewTabView1->setWidth(content->width() - ElementBrowser1->Width());
}

bool VornProjectWindow::StatusText_MouseDown(int, int)
{
    ElementBrowser1->acceptableMemberTypes.clear();
    return false;
}

bool VornProjectWindow::eventFilter(QObject* watched, QEvent* event)
{
    // Tab into the element tree of a window where nothing is picked picks the tree's first
    // row: the arrows, Return and Delete then have a row to act on.
    if (watched == ElementBrowser1->Listbox1 && event->type() == QEvent::FocusIn) {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        ListBox& tree = *ElementBrowser1->Listbox1;
        if ((reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason) && !selectedElement &&
            tree.listIndex() < 0 && tree.rowCount() > 0)
            tree.setListIndex(0);
    }
    if (watched == StatusText && event->type() == QEvent::MouseButtonPress) {
        const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
        return StatusText_MouseDown(at.x(), at.y());
    }
    return QMainWindow::eventFilter(watched, event);
}

void VornProjectWindow::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
        refreshEditMenu();
        // The inspector follows the window in front.
        if (mainDocument && !closed_) vorn::appServices().projectInFront(*mainDocument, selectedElement);
    }
    QMainWindow::changeEvent(event);
}

void VornProjectWindow::closeEvent(QCloseEvent* event)
{
    if (hasUnsavedChanges() && isVisible()) {
        const std::string name = mainDocument->file.empty()
                                     ? std::string("Untitled")
                                     : FolderItemExtends::nameWithOutExtension(vorn::FileItem(mainDocument->file));
        switch (vorn::dialogs().askToSaveChanges(this, name)) {
        case vorn::Dialogs::Choice::Cancel:
            event->ignore();
            return;
        case vorn::Dialogs::Choice::Save:
            if (!_FileSave_Action() || hasUnsavedChanges()) {
                event->ignore();
                return;
            }
            break;
        case vorn::Dialogs::Choice::DontSave:
            break;
        }
    }
    Event_Close();
    event->accept();
}

bool VornProjectWindow::hasUnsavedChanges() const
{
    return mainDocument && mainDocument->hasUnsavedChanges();
}

void VornProjectWindow::Event_Close()
{
    if (closed_) return;
    closed_ = true;
    vorn::appServices().unregisterProjectWindow(this);
    // The inspector lets go of what it shows of this project before the project goes.
    if (mainDocument) vorn::appServices().documentClosing(*mainDocument);
    // The project is closed: another Vorn may open it for editing now.
    if (mainDocument) VornDocCore::releasePackageLock(*mainDocument);
}

void VornProjectWindow::refreshEditMenu()
{
    if (!mainDocument) return;
    auto refresh = [](VornDocCore::EditMenuItem* item, const VornDocCore::VornArray& stack, const char* emptyText) {
        if (!item) return;
        if (auto top = stack.lastItem().as<VornDocCore::UndoRedo>()) {
            item->setText(top->title());
            item->setEnabled(true);
        } else {
            item->setText(emptyText);
            item->setEnabled(false);
        }
    };
    refresh(VornDocCore::EditUndo(), mainDocument->undoStack(), "Undo");
    refresh(VornDocCore::EditRedo(), mainDocument->redoStack(), "Redo");
}

// ---------------------------------------------------------------- document event handlers

void VornProjectWindow::mainDocument_documentCanDisplay()
{
    updateTargetPopup();
    // Without a stored frame the window opens at the form's size where the screen has
    // room for it, and as large as the screen allows where it has not.
    if (!mainDocument->attributeHas("windowFrame")) {
        const QScreen* at = screen() ? screen() : QGuiApplication::primaryScreen();
        const QMargins decoration = vorn::decorationAround(*this);
        const QSize room = at ? at->availableGeometry().size() : QSize();
        if (at && (width() + decoration.left() + decoration.right() > room.width() ||
                   height() + decoration.top() + decoration.bottom() > room.height()))
            setBounds(Left(), Top(), Width(), Height());
    }
    // The saved frame is taken before the window first shows, so that the place it asks
    // for goes through the placing of every window (on the screen, clear of the palettes).
    if (mainDocument->attributeHas("windowFrame")) {
        const std::vector<std::string> fields = fieldsOf(mainDocument->attributeValue("windowFrame").toString());
        auto field = [&](std::size_t i) { return i < fields.size() ? leadingNumber(fields[i]) : 0; };
        setBounds(field(0), field(1), field(2), field(3));
    }
    // A package without a project shows nothing; its opener says why.
    if (mainDocument->root() && !loadingHidden_) {
        show();
        raise();
        activateWindow();
    }
    updateTitleBar();
}

void VornProjectWindow::mainDocument_statusUpdated(const std::string&, const std::string& message,
                                                   std::int32_t value, std::int32_t maximum)
{
    ProgressBar1->setVisible(value < maximum);
    ProgressBar1->setRange(std::min(0, maximum), maximum);
    ProgressBar1->setValue(value);
    if (!message.empty()) StatusText->setText(QString::fromStdString(message));
    // Drawn at once while a long operation holds the event loop, but at most about 30
    // times a second: a generator reports every class it writes. The last report is
    // drawn as soon as the loop runs again.
    if (!lastStatusPaint_.isValid() || lastStatusPaint_.elapsed() >= 33) {
        if (ProgressBar1->isVisible()) ProgressBar1->repaint();
        if (StatusText->isVisible()) StatusText->repaint();
        lastStatusPaint_.start();
    }
}

void VornProjectWindow::mainDocument_documentLoaded()
{
    ElementBrowser1->openElement(mainDocument->root(), mainDocument);
    updateTitleBar();
    // Until an element is picked, the items that add to it or remove it have nothing to
    // work on: only Run is offered.
    if (!selectedElement)
        for (QAction* item : Toolbar11->actions()) item->setEnabled(item == Toolbar11->runProject);
}

void VornProjectWindow::mainDocument_elementAddedChild(const ElementPtr& parent, const ElementPtr& child)
{
    if (parent) ElementBrowser1->refreshElement(parent);
    if (child && equalsIgnoreCase(child->type(), "target")) updateTargetPopup();
}

void VornProjectWindow::mainDocument_elementChanged(const VornDocCore::NodePtr& node, const std::string& what,
                                                    const Variant& detail1)
{
    auto element = std::dynamic_pointer_cast<Element>(node);
    auto attribute = detail1.as<VornDocCore::Attribute>();
    // A row's badges follow the platforms of its element, its parent or the project: any
    // change of them, by an edit, Undo or Redo, shows in the whole tree.
    const auto changedAttribute = std::dynamic_pointer_cast<VornDocCore::Attribute>(node);
    if ((changedAttribute && equalsIgnoreCase(changedAttribute->tag, "platforms")) ||
        (attribute && equalsIgnoreCase(attribute->tag, "platforms")))
        ElementBrowser1->Listbox1->viewport()->update();
    if (!element) return;
    if (equalsIgnoreCase(what, "addedElement") || equalsIgnoreCase(what, "deletedElement")) {
        ElementBrowser1->refreshElement(element);
        if (equalsIgnoreCase(what, "deletedElement")) {
            selectInPlaceOfRemoved(element);
            closeTabsOfRemoved();
            // A target taken out of the project, by Undo too, leaves the popup with it.
            if (auto gone = detail1.as<Element>(); gone && equalsIgnoreCase(gone->type(), "target")) updateTargetPopup();
        }
    } else if (equalsIgnoreCase(what, "attributeValueChanged")) {
        if (attribute && equalsIgnoreCase(attribute->tag, "name")) {
            ElementBrowser1->refreshElement(element);
            // The title names the selected element: renamed, it reads the new name.
            if (element == selectedElement) updateTitleBar();
            // So do the element's tabs, the project's "(classes)" tab with its mark.
            const QString name = QString::fromStdString(element->name());
            ViewTabView1->retitleTabsWithTag(Variant(element), [&](const QString& title) {
                const QString classes = " (classes)";
                return equalsIgnoreCase(element->type(), "project") && title.endsWith(classes) ? name + classes : name;
            });
        }
    }
}

void VornProjectWindow::selectInPlaceOfRemoved(const ElementPtr& parent)
{
    // However the selected element left the tree (Remove, Undo of its adding, a removed
    // ancestor), the window, its toolbar and the inspector move on to the nearest element
    // still in the project. After the change is over: the notice comes from its middle.
    if (!selectedElement || selectionFollowUpPending_) return;
    selectionFollowUpPending_ = true;
    QTimer::singleShot(0, this, [this, parent] {
        selectionFollowUpPending_ = false;
        if (!selectedElement || vorn::standsInProject(selectedElement)) return;
        ElementPtr replacement = vorn::nearestInProject(parent);
        if (!replacement) replacement = mainDocument->root();
        mainDocument->invoke_selectElement(replacement, false, -1);
    });
}

void VornProjectWindow::closeTabsOfRemoved()
{
    // However an element left the project (Delete, Undo of its adding, a removed
    // ancestor), its tabs and those of everything under it close: they would edit what
    // is no longer there. After the change is over: a move takes the element out before
    // it puts it in.
    if (tabsFollowUpPending_) return;
    tabsFollowUpPending_ = true;
    QTimer::singleShot(0, this, [this] {
        tabsFollowUpPending_ = false;
        ViewTabView1->closeTabsWhere([](const Variant& tag) {
            const ElementPtr shown = tag.as<Element>();
            return shown && !vorn::standsInProject(shown);
        });
    });
}

void VornProjectWindow::followInheritedMembers()
{
    if (inheritedFollowUpPending_) return;
    inheritedFollowUpPending_ = true;
    QTimer::singleShot(0, this, [this] {
        inheritedFollowUpPending_ = false;
        for (const QPointer<View>& tab : ViewTabView1->tabContainers)
            if (auto* browser = qobject_cast<ClassBrowser*>(tab.data())) browser->followInheritedMembers();
    });
}

void VornProjectWindow::mainDocument_errorPosted(const std::string& category, const std::string& kind,
                                                 std::int32_t line, const std::string& message,
                                                 const ElementPtr& element)
{
    // A results tab the user has closed counts as none: the posting opens a new one.
    if (!currentResultsView) newResultsView();
    currentResultsView->addPosting(category, kind, line, message, element);
}

void VornProjectWindow::mainDocument_elementSelected(const ElementPtr& element, bool open, std::int32_t line)
{
    selectedElement = element;
    updateTitleBar();
    updateToolbar();
    vorn::appServices().elementSelected(element, line);
    if (!element || closed_) return;
    QPointer<VornProjectWindow> alive(this);
    {
        QScopedValueRollback<bool> showing(showingPick_, true);
        if (open) elementSelected(element, line);
        if (!alive) return;
        showPickOnItsPage(element);
    }
    if (alive && selectedElement == element) ElementBrowser1->revealElement(element);
}

void VornProjectWindow::showPickOnItsPage(const ElementPtr& element)
{
    auto opens = [&](View* view) {
        const auto* editor = dynamic_cast<NodeValueEditor*>(view);
        return editor && editor->representedElement() == element;
    };
    auto showsIt = [&](View* view) {
        if (auto* browser = qobject_cast<ClassBrowser*>(view)) return browser->showPicked(element);
        return opens(view);
    };
    View* front = ViewTabView1->frontView();
    // The element's own tab first (the one in front when it has two), then the tab in
    // front when it lists the element, then the tab of the nearest element above it.
    if (front && opens(front)) {
        showsIt(front);
        return;
    }
    const Variant own(element);
    if (ViewTabView1->hasTabWithTag(own)) {
        showsIt(ViewTabView1->getTabWithTag(own));
        ViewTabView1->selectTabWithTag(own);
        return;
    }
    if (front && showsIt(front)) return;
    for (ElementPtr holder = element->parentElement(); holder; holder = holder->parentElement()) {
        const Variant tag(holder);
        if (!ViewTabView1->hasTabWithTag(tag) || !showsIt(ViewTabView1->getTabWithTag(tag))) continue;
        ViewTabView1->selectTabWithTag(tag);
        return;
    }
}

void VornProjectWindow::frontPageShown()
{
    if (showingPick_ || closed_ || !mainDocument) return;
    View* front = ViewTabView1->frontView();
    ElementPtr shown;
    if (auto* browser = qobject_cast<ClassBrowser*>(front)) shown = browser->shownPick();
    else if (auto* editor = dynamic_cast<NodeValueEditor*>(front)) shown = editor->representedElement();
    // A results tab names no element: the pick stays.
    if (!shown || !vorn::standsInProject(shown)) return;
    if (shown != selectedElement) mainDocument->invoke_selectElement(shown, false, -1);
    else ElementBrowser1->revealElement(shown);
}

void VornProjectWindow::showPickAgain()
{
    if (pickFollowUpPending_) return;
    pickFollowUpPending_ = true;
    QTimer::singleShot(0, this, [this] {
        pickFollowUpPending_ = false;
        if (!selectedElement || !vorn::standsInProject(selectedElement)) return;
        // A member is shown only on its class's page: that page is opened if it is not
        // (an open one keeps its page, the designer included).
        bool open = ElementBrowser1->nearestListed(selectedElement) != selectedElement;
        for (ElementPtr holder = selectedElement; holder && open; holder = holder->parentElement())
            open = !ViewTabView1->hasTabWithTag(Variant(holder));
        mainDocument->invoke_selectElement(selectedElement, open, -1);
    });
}

// ---------------------------------------------------------------- toolbar

void VornProjectWindow::Toolbar11_Open()
{
    for (int i = 0; i < 6; ++i) Toolbar11->removeFirstItem();
}

namespace {

// Whether the project reaches the class named className: a class of its own, or one of
// a framework it imports.
bool projectReaches(const ElementPtr& projectRoot, const std::string& className)
{
    if (!projectRoot) return false;
    // The project's own classes, at its top and in its folders.
    std::vector<ElementPtr> work{projectRoot};
    while (!work.empty()) {
        const ElementPtr e = work.back();
        work.pop_back();
        for (std::int32_t i = 0, n = e->childElementCount(); i < n; ++i) {
            const ElementPtr child = e->childElement(i);
            if (!child) continue;
            if (equalsIgnoreCase(child->type(), "class") && equalsIgnoreCase(child->name(), className)) return true;
            if (equalsIgnoreCase(child->type(), "folder")) work.push_back(child);
        }
    }
    auto imported = projectRoot->listForReading("includedFrameworks");
    for (const Variant& entry : *VornDocCore::catalogueFrameworks()) {
        auto framework = entry.as<VornDocCore::Document>();
        const ElementPtr root = framework ? framework->root() : nullptr;
        if (root && imported->hasObject(root->attributeValue("frameworkPath")) &&
            root->moduleMemberByNameByMemberType(className, "class", false))
            return true;
    }
    return false;
}

// The framework a window class needs: NSWindow is AppKit's.
constexpr const char* windowFramework = "AppKit";

}  // namespace

ElementPtr VornProjectWindow::buildRecipe(std::string_view name, const ElementPtr& selected)
{
    auto& doc = *mainDocument;
    if (equalsIgnoreCase(name, "addNSWindow")) {
        ElementPtr cls = doc.newElement();
        cls->setName(selected->getUnusedName("MyNSWindow", true, 1));
        cls->setType("class");
        cls->setRole("class");
        cls->setIsGroup(false);
        auto link = std::make_shared<VornDocCore::superClassAssociation>(Variant("NSWindow"), "weak");
        cls->addSuperClass(Variant(link), false);
        ClassBrowser::addViewSetter(cls, "setContentSize", "NSMakeSize(600,600)");
        return cls;
    }
    ElementPtr element = doc.newElement();
    if (equalsIgnoreCase(name, "newFolder")) {
        element->setName(selected->getUnusedName("Folder", true, 1));
        element->setIsGroup(true);
        element->setType("folder");
        return element;
    }
    const bool target = equalsIgnoreCase(name, "addTarget");
    element->setName(selected->getUnusedName(target ? "Target" : "Class", true, 1));
    element->setType(target ? "target" : "class");
    element->setRole("");
    if (target) setUpNewTarget(element);
    return element;
}

void VornProjectWindow::setUpNewTarget(const ElementPtr& target)
{
    // A new target builds at once: an application named after the project for Mac OS X,
    // the platform this machine builds, for the machine's own architecture, linking the
    // frameworks the project imports.
    auto list = [](std::initializer_list<const char*> items) {
        auto made = std::make_shared<VornAppCore::VornArray>();
        for (const char* item : items) made->append(Variant(item));
        return Variant(made);
    };
    const std::filesystem::path& file = mainDocument->file;
    target->setAttributeValue(
        "productName",
        Variant(file.empty() ? std::string("Untitled") : FolderItemExtends::nameWithOutExtension(vorn::FileItem(file))));
    target->setAttributeValue("productType", Variant("Application"));
    target->setAttributeValue("productExtension", Variant(".app"));
    target->setAttributeValue("platforms", list({"Mac OS X"}));
    target->setAttributeValue("architectures", list({}));
    auto linked = std::make_shared<VornAppCore::VornArray>();
    if (const ElementPtr root = mainDocument->root(); root && root->attributeHas("includedFrameworks"))
        if (auto imported = root->attributeValue("includedFrameworks").as<VornAppCore::VornArray>())
            for (const Variant& path : *imported) linked->append(path);
    target->setAttributeValue("includedFrameworks", Variant(linked));
}

void VornProjectWindow::Toolbar11_Action(std::string_view name)
{
    const ElementPtr selected = selectedElement;
    if (equalsIgnoreCase(name, "runProject")) {
        buildProject(true);
        return;
    }
    // Every other command works on the selected element; without one it does nothing.
    if (!selected) return;
    auto& doc = *mainDocument;
    if (equalsIgnoreCase(name, "addClass") || equalsIgnoreCase(name, "addNSWindow") ||
        equalsIgnoreCase(name, "newFolder") || equalsIgnoreCase(name, "addTarget")) {
        if (equalsIgnoreCase(name, "addNSWindow") && !projectReaches(doc.root(), "NSWindow")) {
            vorn::dialogs().inform(this,
                                   std::string("A window class cannot be added: the project imports no ") +
                                       windowFramework + ".",
                                   std::string("Import ") + windowFramework +
                                       " in the project's settings (double-click the project; Imported Frameworks), "
                                       "then add the window class.");
            return;
        }
        // Each recipe is one step of the Undo menu: the new element is built out of the
        // tree without steps of its own, and its addition takes it whole.
        VornDocCore::QuietBuild build(doc);
        build.addTo(selected, buildRecipe(name, selected));
        return;
    }
    // The element browser's Delete key removes through the same question.
    if (equalsIgnoreCase(name, "Remove")) vorn::askAndRemoveElement(this, selected);
}

void VornProjectWindow::updateToolbar()
{
    Toolbar11->setEnabled(false);
    if (!selectedElement) return;
    Toolbar11->setEnabled(true);
    for (QAction* item : {Toolbar11->newFolder, Toolbar11->runProject}) item->setEnabled(true);
    Toolbar11->addClass->setEnabled(false);
    Toolbar11->addNSWindow->setEnabled(false);
    Toolbar11->addTarget->setEnabled(false);
    // "Add NSMenu" makes nothing yet: shown disabled rather than doing nothing.
    Toolbar11->ToolItem10->setEnabled(false);
    const std::string type = selectedElement->type();
    if (equalsIgnoreCase(type, "class")) {
        Toolbar11->addClass->setEnabled(true);
        Toolbar11->addNSWindow->setEnabled(true);
    } else if (equalsIgnoreCase(type, "project")) {
        Toolbar11->addClass->setEnabled(true);
        Toolbar11->addNSWindow->setEnabled(true);
        Toolbar11->addTarget->setEnabled(true);
    }
    // A window class needs the framework that holds NSWindow.
    if (Toolbar11->addNSWindow->isEnabled()) {
        if (!projectReaches(mainDocument->root(), "NSWindow")) {
            const std::string framework = windowFramework;
            Toolbar11->addNSWindow->setEnabled(false);
            Toolbar11->addNSWindow->setToolTip(QString::fromStdString(
                "The project imports no " + framework + ": import " + framework +
                " in the project's settings (double-click the project; Imported Frameworks) to add a window class."));
        } else {
            Toolbar11->addNSWindow->setToolTip(QString());
        }
    }
    Toolbar11->Remove->setEnabled(vorn::removableElement(selectedElement));
}

// ---------------------------------------------------------------- editor tabs, popup, title

void VornProjectWindow::elementSelected(const ElementPtr& element, std::int32_t line)
{
    if (!element) return;
    const Variant tag(element);
    if (ViewTabView1->hasTabWithTag(tag)) {
        ViewTabView1->selectTabWithTag(tag);
        return;
    }
    using ProjectWindowEditors::Kind;
    auto addTab = [&](Kind kind, const char* shows = "") {
        NodeValueEditor* editor = ProjectWindowEditors::makeEditor(kind, nullptr);
        if (!editor) return;
        ViewTabView1->addTabArea(editor, QString::fromStdString(element->name()) + shows, true, elementIcon16(element),
                                 tag);
        editor->openNode(element, -1);
    };
    const std::string type = element->type();
    if (equalsIgnoreCase(type, "class")) {
        addTab(Kind::ClassBrowser);
    } else if (equalsIgnoreCase(type, "project")) {
        // The project's settings and its classes, titled apart.
        addTab(Kind::ProjectEditor);
        addTab(Kind::ClassBrowser, " (classes)");
    } else if (equalsIgnoreCase(type, "target")) {
        addTab(Kind::TargetEditor);
    } else if (equalsIgnoreCase(type, "folder")) {
        addTab(Kind::ClassBrowser);
    } else if (isPicture(element->value()->data())) {
        addTab(Kind::ImageViewerEditor);
    } else if (!element->file.empty()) {
        return;
    } else {
        ElementPtr owner = element->getParentElementOfMemberType("class");
        if (!owner) owner = element->getParentElementOfMemberType("project");
        // An element outside the project tree has no editor to show it in.
        if (!owner || owner == element) return;
        elementSelected(owner, -1);
        if (auto* editor = dynamic_cast<NodeValueEditor*>(ViewTabView1->getTabWithTag(Variant(owner))))
            editor->openNodeAsSecondary(element, line);
    }
}

void VornProjectWindow::updateTargetPopup()
{
    const std::string rememberedText = PopUpMenuExtends::selectedString(*targetPopupMenu);
    const Variant rememberedTarget = PopUpMenuExtends::selectedTag(*targetPopupMenu);
    {
        const QSignalBlocker quiet(targetPopupMenu);
        targetPopupMenu->clear();
        targetPopupMenu->setCurrentIndex(-1);
        if (ElementPtr root = mainDocument->root()) {
            const std::int32_t n = root->childElementCount();
            for (std::int32_t i = 0; i < n; ++i) {
                ElementPtr child = root->childElement(i);
                if (!child || !equalsIgnoreCase(child->type(), "Target")) continue;
                targetPopupMenu->addItem(QString::fromStdString(child->name()));
                PopUpMenuExtends::setRowTag(*targetPopupMenu, targetPopupMenu->count() - 1, Variant(child));
            }
        }
    }
    // The target chosen before stays chosen, under a new name too; a row without a target
    // is never made.
    int row = -1;
    if (auto target = rememberedTarget.as<Element>())
        for (int i = 0; i < targetPopupMenu->count() && row < 0; ++i)
            if (PopUpMenuExtends::rowTag(*targetPopupMenu, i).as<Element>() == target) row = i;
    if (row < 0 && !rememberedText.empty())
        for (int i = 0; i < targetPopupMenu->count() && row < 0; ++i)
            if (equalsIgnoreCase(targetPopupMenu->itemText(i).toStdString(), rememberedText)) row = i;
    if (row < 0 && targetPopupMenu->count() > 0) row = 0;
    if (row >= 0) {
        targetPopupMenu->setCurrentIndex(row);
        targetPopupMenu_Change();
    }
}

void VornProjectWindow::targetPopupMenu_Change()
{
    const int row = targetPopupMenu->currentIndex();
    if (row < 0) return;
    if (auto target = PopUpMenuExtends::rowTag(*targetPopupMenu, row).as<Element>())
        mainDocument->setActiveTarget(target);
}

void VornProjectWindow::updateTitleBar()
{
    const std::filesystem::path& file = mainDocument->file;
    std::string title =
        file.empty() ? std::string("Untitled") : FolderItemExtends::nameWithOutExtension(vorn::FileItem(file));
    // Qt shows "[*]" as a star while the project has unsaved changes, and as nothing else.
    title += "[*]";
    // One form whatever store holds the project: its name and the element picked.
    if (selectedElement) title += " (" + selectedElement->name() + ")";
    // Edits of a project that cannot be saved where it is are kept only by Save Elsewhere.
    if (!VornDocCore::whySaveIsRefused(*mainDocument).empty()) title += " [read-only]";
    setWindowTitle(QString::fromStdString(title));
    setWindowModified(hasUnsavedChanges());
    CarbonToolbox::SetWindowProxyAlias(this, file);
}

// ---------------------------------------------------------------- commands

bool VornProjectWindow::menuCommand(std::string_view name)
{
    if (equalsIgnoreCase(name, "EditUndo")) return _EditUndo_Action();
    if (equalsIgnoreCase(name, "EditRedo")) return _EditRedo_Action();
    if (equalsIgnoreCase(name, "FileSave")) return _FileSave_Action();
    if (equalsIgnoreCase(name, "ProjectRun")) return _ProjectRun_Action();

    // The text commands act on the text control that has the focus. In the element tree,
    // a member list or the designer Cut, Copy and Paste act on the element picked; in
    // another list Copy copies the text of its picked rows.
    QWidget* focus = QApplication::focusWidget();
    if (!isTextControl(focus) && vorn::inElementPicker(focus) && elementEditCommand(name)) return true;
    if (!focus || focus->window() != this) return false;
    if (auto* rows = qobject_cast<QTreeWidget*>(focus); rows && !vorn::inElementPicker(focus)) {
        if (!equalsIgnoreCase(name, "EditCopy")) return false;
        QApplication::clipboard()->setText(rowsText(*rows));
        return true;
    }
    auto apply = [&](auto* edit) {
        if (equalsIgnoreCase(name, "EditCut")) edit->cut();
        else if (equalsIgnoreCase(name, "EditCopy")) edit->copy();
        else if (equalsIgnoreCase(name, "EditPaste")) edit->paste();
        else if (equalsIgnoreCase(name, "EditSelectAll")) edit->selectAll();
        else if (equalsIgnoreCase(name, "EditClear")) edit->insert(QString());
        else return false;
        return true;
    };
    if (auto* line = qobject_cast<QLineEdit*>(focus)) return apply(line);
    if (auto* text = qobject_cast<QTextEdit*>(focus)) {
        if (equalsIgnoreCase(name, "EditClear")) {
            text->textCursor().removeSelectedText();
            return true;
        }
        if (equalsIgnoreCase(name, "EditCut")) text->cut();
        else if (equalsIgnoreCase(name, "EditCopy")) text->copy();
        else if (equalsIgnoreCase(name, "EditPaste")) text->paste();
        else if (equalsIgnoreCase(name, "EditSelectAll")) text->selectAll();
        else return false;
        return true;
    }
    if (auto* plain = qobject_cast<QPlainTextEdit*>(focus)) {
        if (equalsIgnoreCase(name, "EditClear")) {
            plain->textCursor().removeSelectedText();
            return true;
        }
        if (equalsIgnoreCase(name, "EditCut")) plain->cut();
        else if (equalsIgnoreCase(name, "EditCopy")) plain->copy();
        else if (equalsIgnoreCase(name, "EditPaste")) plain->paste();
        else if (equalsIgnoreCase(name, "EditSelectAll")) plain->selectAll();
        else return false;
        return true;
    }
    return false;
}

bool VornProjectWindow::isTextControl(const QWidget* widget)
{
    return qobject_cast<const QLineEdit*>(widget) || qobject_cast<const QTextEdit*>(widget) ||
           qobject_cast<const QPlainTextEdit*>(widget) || qobject_cast<const QAbstractSpinBox*>(widget);
}

QString VornProjectWindow::rowsText(const QTreeWidget& rows)
{
    // One line a row, in the list's order, its cells apart by tabs as a spreadsheet takes them.
    QStringList lines;
    for (QTreeWidgetItemIterator it(const_cast<QTreeWidget*>(&rows), QTreeWidgetItemIterator::Selected); *it; ++it) {
        QStringList cells;
        for (int column = 0; column < rows.columnCount(); ++column) cells << (*it)->text(column);
        lines << cells.join('\t');
    }
    return lines.join('\n');
}

bool VornProjectWindow::editCommandEnabled(std::string_view name) const
{
    namespace clipboard = vorn::elementClipboard;
    QWidget* focus = QApplication::focusWidget();
    if (!vorn::inElementPicker(focus)) {
        // Elsewhere a list's picked rows can be copied as text, and nothing else is done.
        auto* rows = qobject_cast<QTreeWidget*>(focus);
        return rows && equalsIgnoreCase(name, "EditCopy") && !rows->selectedItems().isEmpty();
    }
    if (equalsIgnoreCase(name, "EditCut")) return clipboard::canCut(selectedElement);
    if (equalsIgnoreCase(name, "EditCopy")) return clipboard::canCopy(selectedElement);
    if (equalsIgnoreCase(name, "EditPaste")) return clipboard::pasteTarget(selectedElement) != nullptr;
    // Delete is the picker's Delete key: it removes the pick.
    if (equalsIgnoreCase(name, "EditClear")) return vorn::removableElement(selectedElement);
    return false;
}

bool VornProjectWindow::elementEditCommand(std::string_view name)
{
    namespace clipboard = vorn::elementClipboard;
    const ElementPtr picked = selectedElement;
    // Delete removes the pick as the toolbar's Remove does, in every picker.
    if (equalsIgnoreCase(name, "EditClear")) {
        Toolbar11_Action("Remove");
        return true;
    }
    const bool cut = equalsIgnoreCase(name, "EditCut");
    if (!cut && !equalsIgnoreCase(name, "EditCopy") && !equalsIgnoreCase(name, "EditPaste")) return false;
    if (equalsIgnoreCase(name, "EditCopy")) {
        clipboard::copy(picked);
    } else if (cut) {
        const ElementPtr parent = picked ? picked->parentElement() : nullptr;
        // The parent is picked in its place, as after Delete.
        if (clipboard::cut(picked) && parent) mainDocument->invoke_selectElement(parent, false, -1);
    } else {
        // The pasted element is picked where it landed.
        clipboard::paste(picked);
    }
    return true;
}

bool VornProjectWindow::addDraggedItemToFrontClass()
{
    const int front = ViewTabView1->tabs ? ViewTabView1->tabs->selectedIndex() : -1;
    if (front < 0 || front >= ViewTabView1->tabContainers.size()) return false;
    auto* browser = qobject_cast<ClassBrowser*>(ViewTabView1->tabContainers[front].data());
    if (!browser) return false;
    raise();
    activateWindow();
    return browser->addDraggedItem();
}

bool VornProjectWindow::_EditUndo_Action()
{
    mainDocument->invoke_Undo();
    showPickAgain();
    return true;
}

bool VornProjectWindow::_EditRedo_Action()
{
    mainDocument->invoke_Redo();
    showPickAgain();
    return true;
}

bool VornProjectWindow::_FileSave_Action()
{
    const std::string frame = std::to_string(Left()) + " " + std::to_string(Top()) + " " + std::to_string(Width()) +
                              " " + std::to_string(Height());
    {
        // The frame is view state: stored with the project, but no edit to undo.
        VornDocCore::Document::Quiet quiet(mainDocument);
        mainDocument->setAttributeValue("windowFrame", Variant(frame));
    }
    const std::string why = VornDocCore::whySaveIsRefused(*mainDocument);
    bool saved = why.empty() ? VornDocCore::saveProject(*mainDocument) : saveElsewhere(why);
    updateTitleBar();
    // Damage the save itself found (in a store that was read only in part) makes the
    // project read-only from now on: keeping it elsewhere is offered at once. A store
    // another program wrote into was asked about by the save already.
    if (saved || !why.empty() || !mainDocument->readOnlyReason.empty()) return saved;
    const std::string found = VornDocCore::whySaveIsRefused(*mainDocument);
    if (found.empty()) return false;
    saved = saveElsewhere(found);
    updateTitleBar();
    return saved;
}

bool VornProjectWindow::saveElsewhere(const std::string& why)
{
    enum { Cancel, SaveElsewhere };
    // A folder or store file made read-only since the project was opened shows in the
    // title from now on.
    updateTitleBar();
    const std::string name = FolderItemExtends::nameWithOutExtension(vorn::FileItem(mainDocument->file));
    bool partial = false;
    mainDocument->forEachAttribute([&](const std::string& attribute, const Variant& value) {
        partial = partial || (equalsIgnoreCase(attribute, VornDocCore::partialProjectAttribute) && value.isText() &&
                              !value.text().empty());
    });
    const char* store = VornDocCore::storeFileName(mainDocument->projectSaveType);
    const std::string kept = " as a new package with its store \"" + std::string(store ? store : "database.xml") +
                             "\", which this window then shows.";
    vorn::Dialogs::Question question;
    question.message = "The project \"" + name + "\" cannot be saved where it is: " + why + ".";
    question.detail = partial ? "Export what is open to keep your changes, marked as partial:" + kept
                              : "Save it elsewhere to keep your changes:" + kept;
    question.buttons = {"Cancel", partial ? "Export Partial\u2026" : "Save Elsewhere\u2026"};
    question.defaultButton = SaveElsewhere;
    question.cancelButton = Cancel;
    if (vorn::dialogs().ask(this, question) != SaveElsewhere) return false;
    const std::filesystem::path place = VornDocCore::chooseSaveLocation();
    return !place.empty() && VornDocCore::saveToNewPackage(*mainDocument, place);
}

bool VornProjectWindow::_ProjectRun_Action()
{
    buildProject(true);
    return true;
}

// ---------------------------------------------------------------- build and run

bool VornProjectWindow::compileRunning() const
{
    if (!currentResultsView || !currentResultsView->Shell1) return false;
    return currentResultsView->Shell1->runner().isRunning();
}

void VornProjectWindow::buildProject(bool run)
{
    const int row = targetPopupMenu->currentIndex();
    const ElementPtr target = row < 0 ? nullptr : PopUpMenuExtends::rowTag(*targetPopupMenu, row).as<Element>();
    if (!target) {
        vorn::dialogs().inform(this, std::string("The project has no target to ") + (run ? "run." : "build."),
                               "Select the project at the top of the element list and click Target in the "
                               "toolbar to add one, then set up the target in its settings tab.");
        return;
    }
    // Only a target the project still holds is built.
    const ElementPtr root = mainDocument->root();
    bool held = false;
    for (std::int32_t i = 0; root && i < root->childElementCount() && !held; ++i) held = root->childElement(i) == target;
    if (!held) {
        updateTargetPopup();
        return;
    }
    if (mainDocument->file.empty()) {
        vorn::dialogs().inform(this, "The project has no folder yet to build it in.",
                               "Save the project with File > Save, then run it again.");
        return;
    }
    // A package that went while the project was open is not made again by its sources
    // alone: Run asks about it as Save does, and saves the project where the user says.
    if (mainDocument->inPackageFolder && !vorn::FileItem(mainDocument->file).isFolder() && !_FileSave_Action()) return;
    // A second build would write the sources under the compiler that still reads them: a
    // Run chosen meanwhile builds and runs the project anew once this build has ended, and
    // this build's product is not launched (the new Run would end it at once).
    if (compileRunning()) {
        if (run) {
            runAfterBuild_ = true;
            currentResultsView->launchNothingForANewerRun();
            StatusText->setText("Building\u2026 The project is built and run again once this build has ended.");
        } else {
            StatusText->setText("The project is still being built. Build again when the build has ended.");
        }
        return;
    }
    runAfterBuild_ = false;
    // One product per project: the one an earlier Run launched ends before this build
    // replaces its program and starts another.
    if (run)
        for (const QPointer<View>& tab : ViewTabView1->tabContainers)
            if (auto* results = qobject_cast<ResultsView*>(tab.data())) results->endLaunchedProduct();
    newResultsView();
    target->temporaryAtts()->setValue(Variant("errorReported"), Variant(false));
    target->temporaryAtts()->setValue(Variant("warningsThatStopped"), Variant(0));
    // What the target's settings make impossible stops the build before anything is
    // generated, every problem listed at once (a target that links no framework would
    // otherwise fail in the generated code and at the link with the compiler's words).
    if (const auto problems = VornCodeCore::targetSettingsProblems(target); !problems.empty()) {
        for (const std::string& problem : problems) mainDocument->postError("Compiler", "Error", -1, problem, target);
        showBuildResult(true, target);
        vorn::dialogs().informError(this, "Error building");
        return;
    }
    auto builder = std::make_shared<VornCodeCore::ObjectiveCBuilder>(target);
    builder->buildSourceFiles(mainDocument->file / "sourcefiles", true);
    if (target->temporaryAtts()->value(Variant("errorReported")).toBool()) {
        showBuildResult(true, target);
        vorn::dialogs().informError(this, "Error building");
        return;
    }
    if (!currentResultsView) return;
    currentResultsView->buildEnded = [this, built = std::weak_ptr<Element>(target)](bool succeeded) {
        showBuildResult(!succeeded, built.lock());
        if (std::exchange(runAfterBuild_, false)) QTimer::singleShot(0, this, [this] { buildProject(true); });
    };
    currentResultsView->compile(target, run, builder);
    // A compile that started no compiler at all has ended without telling.
    if (!compileRunning() && !currentResultsView->Shell1->exitStatus) showBuildResult(true, target);
}

void VornProjectWindow::showBuildResult(bool failed, const ElementPtr& target)
{
    int errors = 0;
    int warnings = 0;
    if (const ResultsView* view = currentResultsView) {
        for (int row = 0; row < view->Listbox1->topLevelItemCount(); ++row) {
            const QString kind = view->Listbox1->topLevelItem(row)->text(1);
            if (kind.compare("error", Qt::CaseInsensitive) == 0 || kind.compare("fatal error", Qt::CaseInsensitive) == 0)
                ++errors;
            else if (kind.compare("warning", Qt::CaseInsensitive) == 0)
                ++warnings;
        }
    }
    // Error rows fail a build whatever the compiler's exit said. A build that failed with
    // no error, on a warning about code certain to fail, says that the warning stopped it.
    const std::int64_t stoppedBy =
        target ? target->temporaryAtts()->value(Variant("warningsThatStopped")).toInt64() : 0;
    QString text = failed || errors > 0 ? "Build failed." : "Build succeeded.";
    if (errors == 0 && stoppedBy > 0)
        text = stoppedBy == 1 ? QString("Build failed: a warning stopped it.")
                              : QString("Build failed: %1 warnings stopped it.").arg(stoppedBy);
    QStringList counts;
    if (errors > 0) counts << QString::number(errors) + (errors == 1 ? " error" : " errors");
    if (warnings > 0) counts << QString::number(warnings) + (warnings == 1 ? " warning" : " warnings");
    if (!counts.isEmpty()) text += " " + counts.join(", ") + " in the results.";
    ProgressBar1->setVisible(false);
    StatusText->setText(text);
    // The results tab shows the outcome: failed, built with warnings, or built clean.
    if (ResultsView* view = currentResultsView) {
        const QStyle::StandardPixmap clean = QStyle::SP_DialogApplyButton;
        const QPixmap icon = failed || errors > 0 ? style()->standardIcon(QStyle::SP_MessageBoxCritical).pixmap(16, 16)
                             : warnings > 0       ? vorn::resources::alret_16()
                                                  : style()->standardIcon(clean).pixmap(16, 16);
        ViewTabView1->setTabIconWithTag(objectTag(view), icon);
    }
}

ResultsView* VornProjectWindow::newResultsView()
{
    // One results tab per window, showing the last build: a new build empties it.
    if (ResultsView* shown = currentResultsView) {
        shown->startAfresh();
        const Variant tag = objectTag(shown);
        ViewTabView1->setTabIconWithTag(tag, vorn::resources::alret_16());
        ViewTabView1->selectTabWithTag(tag);
        return shown;
    }
    auto* view = new ResultsView;
    currentResultsView = view;
    QPointer<QLabel> status = StatusText;
    view->productEnded = [status] {
        if (status) status->setText("The product ended on an uncaught exception: see the row in the results.");
    };
    const Variant tag = objectTag(view);
    ViewTabView1->addTabArea(view, "Results (Errors and Warnings)", true, vorn::resources::alret_16(), tag);
    ViewTabView1->selectTabWithTag(tag);
    return view;
}

// ---------------------------------------------------------------- opening

namespace {

std::string shownName(const std::filesystem::path& package)
{
    return package.filename().empty() ? package.string() : package.filename().string();
}

bool isPackageFolder(const std::filesystem::path& package)
{
    std::error_code ec;
    if (std::filesystem::is_directory(package, ec)) return true;
    const std::string unreachable = VornDocCore::whyUnreachable(package);
    std::string why;
    if (!unreachable.empty()) why = "cannot be reached: " + unreachable + ".";
    else if (!std::filesystem::exists(package, ec)) why = "does not exist.";
    else why = "is not a project package folder.";
    vorn::dialogs().inform(nullptr, "The project \"" + shownName(package) + "\" cannot be opened.",
                           "\"" + package.string() + "\" " + why);
    return false;
}

// Opened, but with no project in it: the package has no store, or its store is damaged.
void tellNoProjectStore(QWidget* parent, const std::filesystem::path& package)
{
    for (const char* name : VornDocCore::storeFileNames) {
        std::error_code ec;
        if (!std::filesystem::exists(std::filesystem::symlink_status(package / name, ec))) continue;
        vorn::dialogs().inform(parent, "The project \"" + shownName(package) + "\" cannot be opened.",
                               "The project store \"" + (package / name).string() +
                                   "\" is damaged: it holds no project tree.");
        return;
    }
    vorn::dialogs().inform(parent, "The project \"" + shownName(package) + "\" cannot be opened.",
                           "The package holds no project store (database.db, database.xml, "
                           "database.vbf or database.vdf).");
}

}  // namespace

VornProjectWindow* openProjectWindow(const std::filesystem::path& package, bool hidden)
{
    if (!isPackageFolder(package)) return nullptr;
    QPointer<VornProjectWindow> window = new VornProjectWindow;
    window->loadingHidden_ = hidden;
    VornDocCore::lockPackageForEditing(*window->mainDocument, package);
    const bool loaded = VornDocCore::loadProject(*window->mainDocument, package);
    if (!window) return nullptr;
    window->loadingHidden_ = false;
    if (!loaded || !window->mainDocument->root()) {
        if (loaded) tellNoProjectStore(window, package);
        delete window.data();
        return nullptr;
    }
    return window;
}

std::shared_ptr<VornProjectWindow::MainDocument> loadProjectDocument(const std::filesystem::path& package)
{
    if (!isPackageFolder(package)) return nullptr;
    auto document = VornProjectWindow::newMainDocument();
    const bool loaded = VornDocCore::loadProject(*document, package);
    if (!loaded || !document->root()) {
        if (loaded) tellNoProjectStore(nullptr, package);
        return nullptr;
    }
    return document;
}

VornProjectWindow* openProjectWindowFor(std::shared_ptr<VornProjectWindow::MainDocument> loaded)
{
    if (!loaded || !loaded->root() || loaded->window) return nullptr;
    auto* window = new VornProjectWindow;
    // The window's own empty document gives way to the loaded one before anything shows it.
    window->mainDocument->window = nullptr;
    window->mainDocument = std::move(loaded);
    window->mainDocument->window = window;
    // A framework project is loaded by every Vorn at start-up and held by its catalogue,
    // so no one Vorn holds it alone: showing it takes no lock.
    // What the load told a window that was not there yet, in the order the load tells it.
    window->mainDocument_documentCanDisplay();
    window->mainDocument_statusUpdated("", "Done.", -1, -1);
    window->mainDocument_documentLoaded();
    return window;
}
