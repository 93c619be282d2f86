#pragma once

// PackageOpenDialog: the open dialog of File > Open. A project package is a folder named
// "<name>.vornproject", but users think of it as a file: the dialog lists packages with
// the project's icon and the type "Vorn Project" under the filter "Vorn Project
// (*.vornproject)", and a double click on one, Return on it or Open opens it instead of
// going into it. Other folders are entered as in any open dialog. Like Vorn's other file
// dialogs it only chooses: nothing in it deletes, renames or moves a file.

#include <QFileDialog>
#include <QString>

class QAbstractItemView;

class PackageOpenDialog : public QFileDialog {
    Q_OBJECT
public:
    // filter: the project type's Qt name filter ("Vorn Project (*.vornproject)"); its
    // pattern's extension names the packages.
    PackageOpenDialog(QWidget* parent, const QString& title, const QString& folder, const QString& filter);

    // Whether path is a package of the filter's kind (a folder with its extension).
    bool isPackage(const QString& path) const;
    // The package chosen once the dialog is accepted; empty otherwise.
    const QString& chosenPackage() const { return chosen_; }

    void accept() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Opens the package, answering true, when path is one.
    bool openIfPackage(const QString& path);
    QString pathAt(QAbstractItemView* view, const QModelIndex& index) const;

    QString extension_;
    QString chosen_;
};

// PackageSaveDialog: the save dialog that names a new project package. A name typed with
// the package extension names a package, also one that is there already (the caller
// asks whether to replace it), where a file dialog would go into that folder. Like
// Vorn's other file dialogs it only chooses.
class PackageSaveDialog : public QFileDialog {
    Q_OBJECT
public:
    // suggested: the path the name field starts with; filter as for PackageOpenDialog.
    PackageSaveDialog(QWidget* parent, const QString& title, const QString& suggested, const QString& filter);

    // The path chosen once the dialog is accepted; empty otherwise.
    QString chosenPath() const;

    void accept() override;

private:
    QString extension_;
    QString chosen_;
};
