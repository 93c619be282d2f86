#pragma once

// The developer reference: on the left the help articles shipped in "VornHelpFiles"
// (beside the application, else in the bundle's "Contents") and one row per loaded
// framework; on the right the selected article in an HTML viewer, or the selected
// framework's element tree in an element browser.
//
// Articles are listed by their title (an HTML article's <title>, else the file name
// without its extension), each once; a link that leads nowhere is not listed, nor a
// framework a second time. An article too large for the viewer to show at once is
// refused with a line naming it in the viewer's place.
//
// A single window: HelpWindow::shared() answers the open one or makes it. Its list is
// filled once, when it is made, and it opens on the first article; a help folder is read
// again each time it is expanded. Ctrl+W closes it.

#include <QMainWindow>

#include "foundation/file_item.h"

class ElementBrowser;
class HierarchicalListBox;
class QStackedWidget;
class QTextBrowser;

class HelpWindow : public QMainWindow {
    Q_OBJECT
public:
    // The open developer reference, or a new one (filled as it is made).
    static HelpWindow* shared();
    // The open developer reference, or nullptr.
    static HelpWindow* existing();
    // Closing the window destroys it; the next request makes a new one.
    ~HelpWindow() override;

    HierarchicalListBox* ArticlesBox = nullptr;
    QStackedWidget* PagePanel1 = nullptr;
    QTextBrowser* HTMLViewer1 = nullptr;
    ElementBrowser* ElementBrowser1 = nullptr;

    // The handlers of the list, public so that tests can run them.
    void ArticlesBox_ExpandRow(int row);
    void ArticlesBox_Change();

private:
    HelpWindow();
    void Event_Open();
    // Selects the first article of the list, which shows it.
    void showFirstArticle();
    // Adds the row of a help folder or article; files of other kinds are passed over
    // (and "rtf" ones unless topLevel).
    void addHelpItem(const vorn::FileItem& item, bool topLevel);
};
