#pragma once

// The window a new user starts from: it lists the project templates Vorn ships (those in
// the bundle's "Contents/Templates" first, then those in the "Templates" folder beside
// the application) with their icons, and "Create" copies the chosen template to a new
// package the user names in a save dialog and opens it as a project.
//
// A template is any item whose extension is "vornproject"; its row shows the template's
// "icon.png" and its name without the extension, and the pane beside the list shows the
// text of its "description.txt" while the row is picked. The browser opens on the
// template a new user starts from, "Cocoa Application", which runs as it is; without it,
// on the first row. At most one browser exists; the application reaches it through
// TemplateBrowser::shared().

#include <QMainWindow>
#include <optional>

#include "foundation/file_item.h"

class ListBox;
class QPushButton;
class QTextEdit;

class TemplateBrowser : public QMainWindow {
    Q_OBJECT
public:
    // The open browser, or a new one (its list filled from both template folders).
    // Callers show it, or close it when a project opens.
    static TemplateBrowser* shared();
    // The open browser, or nullptr.
    static TemplateBrowser* existing();

    // Appends one row for each template directly inside folder (nothing when folder is
    // nullopt or missing).
    void loadFromDir(const std::optional<vorn::FileItem>& folder);

    // The template the row stands for.
    vorn::FileItem templateOfRow(int row) const;

    // The template the browser opens on when it is listed.
    static constexpr const char* firstTemplateName = "Cocoa Application";

    ListBox* Listbox1 = nullptr;
    QTextEdit* TextArea1 = nullptr;
    QPushButton* PushButton1 = nullptr;  // "Create"
    QPushButton* PushButton2 = nullptr;  // "Close"

    // The handlers, public so that the application's commands and tests can run them.
    void Listbox1_Change();
    void PushButton1_Action();
    void PushButton2_Action();

private:
    TemplateBrowser();
    void CreateControls();
    void Event_Open();
    // Whether a new project may take destination's place: nothing is there, or an empty
    // folder, or the user answered Replace to a question naming what is there. A package
    // open in this Vorn or in another is never replaced (the user is told).
    bool mayReplace(const std::filesystem::path& destination, const std::string& templateName);
    // Copies the template to destination through a fresh sibling folder, so that a
    // failed copy leaves destination as it was; false with the reason in problem.
    static bool copyTemplate(const vorn::FileItem& source, const std::filesystem::path& destination,
                             std::string& problem);
    // Gives each target of the project in package the package's name as its product's
    // name, so that projects made from one template build products of their own.
    static void nameProductsAfterPackage(const std::filesystem::path& package);
};
