#include "ui/windows/splash_screen.h"

#include <QLabel>
#include <QPalette>
#include <QPointer>
#include <QProgressBar>
#include <QTimer>
#include <algorithm>

#include "ui/pictures/app_pictures.h"
#include "ui/platform/window_drawing.h"
#include "ui/windows/about_box.h"

namespace {
QPointer<SplashScreen> openSplash;

// Black text, set through the palette: a style sheet would put a style sheet style
// between the labels and the application's style, which start-up would wait for.
void drawInBlack(QLabel* label)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Qt::black);
    label->setPalette(palette);
}
}

SplashScreen* SplashScreen::shared()
{
    if (!openSplash) {
        openSplash = new SplashScreen();
        openSplash->show();
    }
    return openSplash;
}

SplashScreen* SplashScreen::existing() { return openSplash; }

SplashScreen::SplashScreen()
{
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName("SplashScreen");
    setWindowTitle(QString("Welcome to Vorn Project %1").arg(AboutWindow::version));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint);
    resize(749, 407);
    setMinimumSize(64, 64);
    CreateControls();
}

void SplashScreen::CreateControls()
{
    StaticText1 = new QLabel(QString("Vorn Project %1").arg(AboutWindow::version), this);
    StaticText1->setObjectName("StaticText1");
    QFont big = font();
    big.setPixelSize(50);
    big.setBold(false);
    StaticText1->setFont(big);
    StaticText1->setAlignment(Qt::AlignCenter);
    drawInBlack(StaticText1);
    StaticText1->setGeometry(20, 280, 709, 62);

    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName("ProgressBar1");
    ProgressBar1->setTextVisible(false);
    ProgressBar1->setGeometry(83, 367, 583, 20);
    applyProgress();

    StatusText = new QLabel(QString::fromUtf8("Loading Frameworks\u2026"), this);
    StatusText->setObjectName("StatusText");
    StatusText->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    drawInBlack(StatusText);
    StatusText->setGeometry(83, 342, 583, 20);

    Timer1 = new QTimer(this);
    Timer1->setObjectName("Timer1");
    Timer1->setInterval(1500);
    Timer1->setSingleShot(false);
    connect(Timer1, &QTimer::timeout, this, &SplashScreen::Timer1_Action);
    Timer1->start();

    Canvas1 = new QLabel(this);
    Canvas1->setObjectName("Canvas1");
    Canvas1->setFocusPolicy(Qt::NoFocus);
    Canvas1->setGeometry(246, 14, 256, 256);
    Canvas1->setPixmap(vorn::resources::vornprojecticon_256());
}

void SplashScreen::applyProgress()
{
    // A bar without a measurable amount (maximum 0 or less) shows the busy style; the
    // reported numbers are kept as they came. The bar would draw itself at once on a new
    // value; whether it does is drawAtOnce's to say.
    ProgressBar1->setUpdatesEnabled(false);
    if (maximum_ > 0) {
        ProgressBar1->setRange(0, maximum_);
        ProgressBar1->setValue(std::clamp(value_, 0, maximum_));
    } else {
        ProgressBar1->setRange(0, 0);
    }
    ProgressBar1->setUpdatesEnabled(true);
}

void SplashScreen::statusUpdated(const std::string&, const std::string& message, std::int32_t value,
                                 std::int32_t maximum)
{
    // The bar is drawn again only when it has something new to show: the catalogue's
    // text reports all leave it busy, and drawing it costs more than the text.
    if (value != value_ || maximum != maximum_) {
        value_ = value;
        maximum_ = maximum;
        applyProgress();
        drawAtOnce(ProgressBar1);
    }
    if (!message.empty()) setStatusText(QString::fromStdString(message));
}

void SplashScreen::setStatusText(const QString& text)
{
    StatusText->setText(text);
    drawAtOnce(StatusText);
}

void SplashScreen::drawAtOnce(QWidget* control)
{
    constexpr qint64 closestDrawingsMs = 33;
    if (lastDrawn_.isValid() && lastDrawn_.elapsed() < closestDrawingsMs) {
        control->update();
        return;
    }
    control->repaint();
    lastDrawn_.start();
}

void SplashScreen::showNow()
{
    show();
    vorn::drawOnScreenNow(*this);
    lastDrawn_.start();
}

void SplashScreen::Timer1_Action()
{
    if (isHidden()) close();
}
