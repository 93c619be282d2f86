/*
 * Builds the about box in code and keeps at most one on record for callers to share. The
 * constructor sets up the window and an empty content widget, then CreateControls fills that
 * widget at fixed positions. The picture arrives later, when the image view opens and calls its
 * handler. Closing the window destroys it, which empties the shared pointer, so the next call to
 * shared builds a new box.
 */
#include "ui/windows/about_box.h"

#include <QLabel>
#include <QLayout>
#include <QPointer>
#include <QShortcut>
#include <QTextEdit>

#include "ui/pictures/app_pictures.h"
#include "ui/platform/window_stacking.h"
#include "ui/views/view_shells.h"

namespace {
// A QPointer turns null by itself when the window is destroyed, so no close handler has to reset
// it.
QPointer<AboutWindow> openAboutBox;
}

AboutWindow* AboutWindow::shared()
{
    if (!openAboutBox) openAboutBox = new AboutWindow();
    return openAboutBox;
}

// Returns nullptr when there is no box, and never builds one.
AboutWindow* AboutWindow::existing() { return openAboutBox; }

QString AboutWindow::creditsText()
{
    return "Vorn Project is made by the Vorn developers.\n\n"
           "Credits:\n"
           "The Vorn developers, and everyone who reported a fault or wrote a template.\n"
           "Programs are built with GNU Objective-C and GNUstep.\n\n"
           "https://vorn.example.org/";
}

AboutWindow::AboutWindow()
{
    // The window has no parent to delete it, so closing is what frees it.
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName("AboutWindow");
    setWindowTitle("About Vorn Project");
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint);
    // Opened to be read and closed again: above the palettes, and closed with Escape or
    // Ctrl+W as a dialog is.
    vorn::opensAbovePalettes(*this);
    for (const QKeySequence& keys : {QKeySequence(Qt::Key_Escape), QKeySequence(Qt::CTRL | Qt::Key_W)})
        connect(new QShortcut(keys, this), &QShortcut::activated, this, &QWidget::close);
    // A box to read and close, so it carries no menu bar: the menus' shortcuts still
    // reach the program while it is in front.
    auto* content = new QWidget(this);
    content->setFixedSize(350, 400);
    // Must come before CreateControls, which fetches its parent through centralWidget().
    setCentralWidget(content);
    CreateControls();
    // Ties the window to the size its layout asks for, so the user cannot resize it around the
    // fixed 350 x 400 content.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
}

void AboutWindow::CreateControls()
{
    QWidget* content = centralWidget();

    ViewImageViewCC1 = new ViewImageViewCC();
    ViewImageViewCC1->setObjectName("ViewImageViewCC1");
    ViewImageViewCC1->setFocusPolicy(Qt::NoFocus);
    // Set before the view is embedded, so the handler is in place by the time the view opens.
    ViewImageViewCC1->handlers.open = [this] { ViewImageViewCC1_open(); };
    // Centred: 111 + 128 + 111 makes the content width of 350. The labels below do the same with
    // 20 + 310 + 20.
    ViewImageViewCC1->embedWithin(content, 111, 14, 128, 128);

    StaticText1 = new QLabel("Vorn Project", content);
    StaticText1->setObjectName("StaticText1");
    QFont bold = font();
    bold.setBold(true);
    StaticText1->setFont(bold);
    StaticText1->setAlignment(Qt::AlignCenter);
    StaticText1->setGeometry(20, 151, 310, 20);

    StaticText2 = new QLabel(QString("Version (%1)").arg(version), content);
    StaticText2->setObjectName("StaticText2");
    QFont small = font();
    small.setPixelSize(11);
    StaticText2->setFont(small);
    StaticText2->setAlignment(Qt::AlignCenter);
    StaticText2->setGeometry(20, 174, 310, 20);

    TextArea1 = new QTextEdit(content);
    TextArea1->setObjectName("TextArea1");
    QFont credits = font();
    credits.setPixelSize(12);
    TextArea1->setFont(credits);
    TextArea1->setPlainText(creditsText());
    // A bar that is always present keeps the line width, and so the wrapping, independent of the
    // text's length.
    TextArea1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    TextArea1->setGeometry(0, 219, 350, 145);
}

void AboutWindow::ViewImageViewCC1_open()
{
    ViewImageViewCC1->image = vorn::resources::vornprojecticon_256();
    // Assigning the image field does not repaint by itself, so the view is told to.
    ViewImageViewCC1->update();
}
