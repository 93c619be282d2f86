// Vorn's own file dialogs only choose: none of them deletes, renames or moves a file
// or folder (an open project's package among them). The core's questions reach the
// user through the same dialogs.
#include "ui/platform/dialogs.h"

#include <QApplication>
#include <QDir>
#include <QAbstractFileIconProvider>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHeaderView>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QTreeView>
#include <functional>

#include "../qt_app.h"
#include "../recording_dialogs.h"
#include "document/package_lock.h"
#include "document/project_package.h"
#include "model/document.h"
#include "ui/platform/message_box_notifier.h"
#include "ui/platform/package_open_dialog.h"

namespace { namespace VORN_UNITY_ID {

namespace {

// Once a file dialog is up, notes whether it lets the user change files and closes it.
void closeTheNextFileDialog(bool& seen, bool& readOnly)
{
    auto* poll = new QTimer;
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, [&seen, &readOnly, poll] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* dialog = qobject_cast<QFileDialog*>(w);
            if (!dialog || !dialog->isVisible()) continue;
            seen = true;
            readOnly = dialog->testOption(QFileDialog::ReadOnly);
            dialog->reject();
            poll->stop();
            poll->deleteLater();
            return;
        }
    });
    poll->start();
}

}  // namespace

TEST(Dialogs, TheFileDialogsNeitherDeleteNorMoveFiles)
{
    const struct {
        const char* what;
        std::function<void()> show;
    } dialogs[] = {
        {"open a folder", [] { (void)vorn::dialogs().chooseOpenPath(nullptr, "Open", {}, true); }},
        {"open a file", [] { (void)vorn::dialogs().chooseOpenPath(nullptr, "Open", {"Projects (*)"}, false); }},
        {"save", [] { (void)vorn::dialogs().chooseSavePath(nullptr, "Save", "P.vornproject", "Vorn Project (*)"); }},
    };
    for (const auto& d : dialogs) {
        SCOPED_TRACE(d.what);
        bool seen = false;
        bool readOnly = false;
        closeTheNextFileDialog(seen, readOnly);
        d.show();
        EXPECT_TRUE(seen);
        EXPECT_TRUE(readOnly);
    }
}

TEST(Dialogs, TheCoresQuestionsAreAskedThroughTheDialogs)
{
    vorn_test::RecordingDialogs recording;
    vorn::setDialogs(&recording);
    vorn::MessageBoxNotifier notifier;
    vorn::setUserNotifier(&notifier);
    recording.answer = 1;
    vorn::UserNotifier::Question question;
    question.message = "The store changed.";
    question.buttons = {"Cancel", "Save Anyway"};
    question.cancelButton = 0;
    EXPECT_EQ(vorn::userNotifier().ask(question), 1);
    ASSERT_EQ(recording.questions.size(), 1u);
    EXPECT_EQ(recording.questions[0].message, "The store changed.");
    vorn::setUserNotifier(nullptr);
    vorn::setDialogs(nullptr);
}

// A save of a project whose package has gone asks in a real message box, which the
// user can read whole.
TEST(Dialogs, APackageGoneWhileOpenIsAskedAboutInAMessageBox)
{
    vorn::MessageBoxNotifier notifier;
    vorn::setUserNotifier(&notifier);
    auto doc = std::make_shared<VornDocCore::Document>();
    doc->projectSaveType = "xml";
    doc->file = "/nonexistent/Gone.vornproject";
    doc->inPackageFolder = true;
    QStringList captions;
    QString text;
    auto* poll = new QTimer;
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, [&, poll] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(w);
            if (!box || !box->isVisible()) continue;
            text = box->text();
            QDir().mkpath(VORN_RENDER_DIR);
            box->grab().save(QString(VORN_RENDER_DIR) + "/package_gone_question.png");
            for (QAbstractButton* button : box->buttons()) captions << button->text();
            for (QAbstractButton* button : box->buttons())
                if (button->text() == "Cancel") button->click();
            poll->stop();
            poll->deleteLater();
            return;
        }
    });
    poll->start();
    EXPECT_FALSE(VornDocCore::saveProject(*doc));
    vorn::setUserNotifier(nullptr);
    EXPECT_TRUE(text.contains("/nonexistent/Gone.vornproject")) << text.toStdString();
    captions.sort();
    EXPECT_EQ(captions.join("|").toStdString(), "Cancel|Make Package Again|Save Elsewhere\u2026");
}

// A package that came with the lock of a Vorn on another computer is asked about in a
// real message box, naming the holder and the lock's age, with Take Over offered.
TEST(Dialogs, ALockFromAnotherHostIsAskedAboutInAMessageBox)
{
    vorn::MessageBoxNotifier notifier;
    vorn::setUserNotifier(&notifier);
    const QString package = QDir::tempPath() + "/vorn_dialogs_lock_" + QString::number(QCoreApplication::applicationPid()) +
                            "/Synced.vornproject";
    QDir().mkpath(package);
    {
        QFile lock(package + "/.vornlock");
        ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
        lock.write("Vorn package lock\nuser: someone\nhost: faraway.invalid\nprocess: 1\npackage: /x\ntoken: t\n");
    }
    QStringList captions;
    QString text;
    auto* poll = new QTimer;
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, [&, poll] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(w);
            if (!box || !box->isVisible()) continue;
            text = box->text() + "\n" + box->informativeText();
            QDir().mkpath(VORN_RENDER_DIR);
            box->grab().save(QString(VORN_RENDER_DIR) + "/lock_from_another_host_question.png");
            for (QAbstractButton* button : box->buttons()) captions << button->text();
            for (QAbstractButton* button : box->buttons())
                if (button->text() == "Open Read-Only") button->click();
            poll->stop();
            poll->deleteLater();
            return;
        }
    });
    poll->start();
    auto doc = std::make_shared<VornDocCore::Document>();
    VornDocCore::lockPackageForEditing(*doc, package.toStdString());
    vorn::setUserNotifier(nullptr);
    EXPECT_TRUE(text.contains("\"Synced.vornproject\"")) << text.toStdString();
    EXPECT_TRUE(text.contains("someone on host faraway.invalid (process 1), locked just now")) << text.toStdString();
    captions.sort();
    EXPECT_EQ(captions.join("|").toStdString(), "Open Read-Only|Take Over");
    EXPECT_FALSE(doc->readOnlyReason.empty());
    QDir(package + "/..").removeRecursively();
}

// A box with a short message once sized itself to the message alone, and the window
// manager cut its title to a few letters ("Vo…ect"). Every box is as wide as its title
// as the title bar shows it (the window system adds the program's name), beside the title
// bar's buttons.
TEST(Dialogs, EveryMessageBoxIsWideEnoughForItsTitle)
{
    const QString programName = QGuiApplication::applicationDisplayName();
    QGuiApplication::setApplicationDisplayName("Vorn Project");
    struct Case {
        QMessageBox::Icon icon;
        const char* message;
        const char* detail;
    };
    for (const Case& c : {Case{QMessageBox::Critical, "Error building", ""}, Case{QMessageBox::Information, "Done.", ""},
                          Case{QMessageBox::Question, "Save?", "Yes."}}) {
        SCOPED_TRACE(c.message);
        const auto box = vorn::makeMessageBox(c.icon, c.message, c.detail, nullptr);
        box->setStandardButtons(QMessageBox::Ok);
        box->show();
        QCoreApplication::processEvents();
        EXPECT_EQ(box->windowTitle(), "Vorn");
        EXPECT_EQ(box->text(), c.message);
        EXPECT_EQ(box->textFormat(), Qt::PlainText);
        QFont bold = box->font();
        bold.setBold(true);
        // An icon and three buttons of a title bar take some 100 pixels.
        EXPECT_GE(box->width(), QFontMetrics(bold).horizontalAdvance(QString::fromUtf8("Vorn \u2014 Vorn Project")) + 100);
        QDir().mkpath(VORN_RENDER_DIR);
        if (c.icon == QMessageBox::Critical) box->grab().save(QString(VORN_RENDER_DIR) + "/message_box_error_building.png");
        box->close();
    }
    QGuiApplication::setApplicationDisplayName(programName);
}

namespace {

// The index of a name in the list the dialog shows, once the folder has been read.
QModelIndex shownEntry(QListView& list, const QString& name)
{
    QModelIndex found;
    vorn_test::waitUntil(
        [&] {
            const QAbstractItemModel* model = list.model();
            for (int row = 0; model && row < model->rowCount(list.rootIndex()) && !found.isValid(); ++row) {
                const QModelIndex index = model->index(row, 0, list.rootIndex());
                if (index.data().toString() == name) found = index;
            }
            return found.isValid();
        },
        10000);
    return found;
}

}  // namespace

// File > Open's dialog shows a project package as the file users take it for, and a
// double click on it opens it; a double click on another folder goes into it.
TEST(Dialogs, TheOpenDialogOpensAPackageOnADoubleClickAndEntersOtherFolders)
{
    const QString folder = QDir::temp().filePath("vorn-open-dialog-" + QString::number(QCoreApplication::applicationPid()));
    QDir(folder).removeRecursively();
    for (const char* made : {"MyApp.vornproject/Contents", "MyApp.vornproject/fileStores", "Other/Inner"})
        QDir().mkpath(folder + "/" + made);
    QFile(folder + "/MyApp.vornproject/database.db").open(QIODevice::WriteOnly);

    PackageOpenDialog dialog(nullptr, "Open", folder, "Vorn Project (*.vornproject)");
    dialog.resize(760, 460);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    auto* list = dialog.findChild<QListView*>("listView");
    ASSERT_TRUE(list);
    EXPECT_FALSE(dialog.testOption(QFileDialog::ShowDirsOnly));
    EXPECT_EQ(dialog.fileMode(), QFileDialog::ExistingFile);
    EXPECT_TRUE(dialog.nameFilters().contains("Vorn Project (*.vornproject)"));
    EXPECT_TRUE(dialog.testOption(QFileDialog::ReadOnly));
    const QModelIndex package = shownEntry(*list, "MyApp.vornproject");
    ASSERT_TRUE(package.isValid());
    // Listed as a project, with the project's icon, not as a folder.
    const auto* files = qobject_cast<const QFileSystemModel*>(package.model());
    ASSERT_TRUE(files);
    const qint64 projectIcon = dialog.iconProvider()->icon(QFileInfo(folder + "/MyApp.vornproject")).cacheKey();
    EXPECT_TRUE(vorn_test::waitUntil([&] { return files->fileIcon(package).cacheKey() == projectIcon; }, 5000));
    EXPECT_EQ(files->type(package), "Vorn Project");
    QDir().mkpath(VORN_RENDER_DIR);
    dialog.grab().save(QString(VORN_RENDER_DIR) + "/open_dialog.png");

    // A double click on another folder goes into it.
    const QModelIndex other = shownEntry(*list, "Other");
    ASSERT_TRUE(other.isValid());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(other).center());
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(other).center());
    EXPECT_TRUE(vorn_test::waitUntil([&] { return QDir(dialog.directory()).dirName() == "Other"; }, 5000));
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Rejected);

    // Back in the folder, a double click on the package opens it.
    dialog.setDirectory(folder);
    const QModelIndex again = shownEntry(*list, "MyApp.vornproject");
    ASSERT_TRUE(again.isValid());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(again).center());
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(again).center());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.chosenPackage(), QDir(folder).filePath("MyApp.vornproject"));
    QDir(folder).removeRecursively();
}

// Open with the package picked, or Return on it, opens it too.
TEST(Dialogs, TheOpenDialogOpensAPickedPackageWithOpenOrReturn)
{
    const QString folder = QDir::temp().filePath("vorn-open-keys-" + QString::number(QCoreApplication::applicationPid()));
    QDir(folder).removeRecursively();
    QDir().mkpath(folder + "/Demo.vornproject/Contents");
    for (const bool byReturn : {false, true}) {
        SCOPED_TRACE(byReturn ? "Return" : "Open");
        PackageOpenDialog dialog(nullptr, "Open", folder, "Vorn Project (*.vornproject)");
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        auto* list = dialog.findChild<QListView*>("listView");
        ASSERT_TRUE(list);
        const QModelIndex package = shownEntry(*list, "Demo.vornproject");
        ASSERT_TRUE(package.isValid());
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(package).center());
        if (byReturn) {
            QTest::keyClick(list, Qt::Key_Return);
        } else {
            auto* buttons = dialog.findChild<QDialogButtonBox*>("buttonBox");
            ASSERT_TRUE(buttons);
            QPushButton* open = buttons->button(QDialogButtonBox::Open);
            ASSERT_TRUE(open);
            ASSERT_TRUE(open->isEnabled());
            open->click();
        }
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(dialog.chosenPackage(), QDir(folder).filePath("Demo.vornproject"));
    }
    QDir(folder).removeRecursively();
}

// The list's columns show a longer package's name, its type and its date whole, in the
// user's own date format, and the dialog is wide enough for them.
TEST(Dialogs, TheOpenDialogsColumnsAreWideEnoughToRead)
{
    const QString folder = QDir::temp().filePath("vorn-open-columns-" + QString::number(QCoreApplication::applicationPid()));
    QDir(folder).removeRecursively();
    for (const char* made : {"Cocoa Application Copy 3.vornproject", "Greeter.vornproject"})
        QDir().mkpath(folder + "/" + made);
    PackageOpenDialog dialog(nullptr, "Open", folder, "Vorn Project (*.vornproject)");
    dialog.setViewMode(QFileDialog::Detail);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    auto* view = dialog.findChild<QTreeView*>();
    ASSERT_TRUE(view);
    const QModelIndex longest = [&] {
        auto* list = dialog.findChild<QListView*>("listView");
        return list ? shownEntry(*list, "Cocoa Application Copy 3.vornproject") : QModelIndex();
    }();
    ASSERT_TRUE(longest.isValid());
    const QFontMetrics metrics(view->font());
    const QHeaderView* header = view->header();
    const int icon = view->iconSize().isValid() ? view->iconSize().width() : 16;
    // What the model shows in each column, with room for the icon before the name.
    for (const int column : {0, 2, 3}) {
        const QString text = longest.siblingAtColumn(column).data().toString();
        ASSERT_FALSE(text.isEmpty()) << column;
        const int needed = metrics.horizontalAdvance(text) + (column == 0 ? icon + 8 : 8);
        EXPECT_GE(header->sectionSize(column), needed) << text.toStdString();
        EXPECT_TRUE(view->viewport()->rect().contains(
            QRect(header->sectionViewportPosition(column), 0, header->sectionSize(column), 1)))
            << "column " << column << " runs past the list";
    }
    QDir().mkpath(VORN_RENDER_DIR);
    dialog.grab().save(QString(VORN_RENDER_DIR) + "/open_dialog_columns.png");
    QDir(folder).removeRecursively();
}

// The save dialog of New Project and Save Project: a name typed with ".vornproject"
// names that package, also one that is there already, instead of going into it; a
// folder typed without it is entered as in any save dialog.
TEST(Dialogs, TheSaveDialogTakesANameTypedWithThePackageExtensionAsTheName)
{
    const QString folder = QDir::temp().filePath("vorn-save-dialog-" + QString::number(QCoreApplication::applicationPid()));
    QDir(folder).removeRecursively();
    for (const char* made : {"Existing.vornproject/Contents", "Plain"}) QDir().mkpath(folder + "/" + made);
    const struct {
        const char* typed;
        QString chosen;  // empty: the dialog stays open
    } cases[] = {
        {"Existing.vornproject", folder + "/Existing.vornproject"},
        {"existing.VORNPROJECT", folder + "/existing.VORNPROJECT"},
        {"Fresh.vornproject", folder + "/Fresh.vornproject"},
        {"Fresh", folder + "/Fresh"},
        {"Plain", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        bool stayedOpen = false;
        QString shownFolder;
        auto* poll = new QTimer;
        poll->setInterval(10);
        QObject::connect(poll, &QTimer::timeout, [&, poll] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                auto* dialog = qobject_cast<QFileDialog*>(w);
                if (!dialog || !dialog->isVisible()) continue;
                poll->stop();
                poll->deleteLater();
                auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
                if (!name) {
                    dialog->reject();
                    return;
                }
                name->setText(c.typed);
                QTest::keyClick(name, Qt::Key_Return);
                // Still up: the typed folder was entered.
                if (dialog->isVisible()) {
                    stayedOpen = true;
                    shownFolder = dialog->directory().absolutePath();
                    dialog->reject();
                }
                return;
            }
        });
        poll->start();
        const auto chosen = vorn::dialogs().chooseSavePath(nullptr, "New Project",
                                                           (folder + "/Untitled Project.vornproject").toStdString(),
                                                           "Vorn Project (*.vornproject)");
        if (c.chosen.isEmpty()) {
            EXPECT_FALSE(chosen);
            EXPECT_TRUE(stayedOpen);
            EXPECT_EQ(shownFolder, folder + "/" + c.typed);
        } else {
            ASSERT_TRUE(chosen);
            EXPECT_EQ(QString::fromStdString(*chosen), c.chosen);
        }
    }
    QDir(folder).removeRecursively();
}
} }  // namespace
