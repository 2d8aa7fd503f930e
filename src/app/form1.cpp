/*
 * Builds the main window at fixed twip positions, then hands its work out. Button clicks go to
 * PlaylistCommands, list syncing to ListCorrelation, list mouse work to ListInteraction, and hot
 * keys and MPRIS to DesktopIntegration. Start-up and closing go to Startup and Shutdown. Changes
 * to the order options, intro length and volume are stored through PlaybackSettings as each one
 * happens. Handlers that can fail run inside handle, which turns any exception into a warning box
 * instead of ending the program.
 */
#include "form1.h"

#include "core/applicationtitle.h"
#include "core/apperror.h"
#include "core/reportingoperation.h"
#include "app/desktopintegration.h"
#include "app/shutdown.h"
#include "app/startup.h"
#include "ui/twips.h"
#include "core/prompts.h"
#include "core/trash.h"
#include "core/audition/clsmusic.h"
#include "core/audition/playbacksettings.h"
#include "playback/transport.h"
#include "core/lists/entrylistmodel.h"
#include "playlist/entrylistview.h"
#include "playlist/listcorrelation.h"
#include "playlist/listinteraction.h"
#include "playlist/playlistcommands.h"
#include "core/samples/helpmessage.h"
#include "ui/pointerfeedback.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTimer>

namespace Brindlecue {

namespace {

// The client area in twips; the status line's pixel height is added below it, outside the twip
// layout.
constexpr int ClientWidthTwips = 15960;
constexpr int ClientHeightTwips = 5010;
constexpr int StatusLineHeight = 22;

QFont windowFont() {
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(9);
    font.setBold(true);
    return font;
}

QFont buttonFont() {
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(11.25);
    font.setBold(true);
    return font;
}

// setAutoFillBackground is needed for the palette's Window colour to be painted; without it the
// widget stays transparent and the white never shows.
void setWhiteBackground(QWidget* widget) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, Qt::white);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

} // namespace

// m_errorReport is built from m_services.prompts, so m_services must be declared before
// m_errorReport in the class; in any other order the report would bind to a member not yet built.
Form1::Form1(Services services, QWidget* parent)
    : QWidget(parent)
    , m_services(std::move(services))
    , m_errorReport(m_services.prompts) {
    // Order matters: the controls must exist before connectEvents wires their signals and before
    // the desktop part is made.
    createControls();
    connectEvents();
    connectPlayback();
    // Made last, once every control exists and is connected.
    m_desktop = std::make_unique<DesktopIntegration>(*this);
}

Form1::~Form1() = default;

void Form1::createControls() {
    setFont(windowFont());
    // The size is fixed because the controls sit at fixed twip rectangles that do not follow a
    // resize.
    setFixedSize(Twips::toPixels(ClientWidthTwips), Twips::toPixels(ClientHeightTwips) + StatusLineHeight);

    // The models are made before the views, since each view takes its model by reference.
    ListView1 = new EntryListModel(this);
    ListView2 = new EntryListModel(this);
    ListView3 = new EntryListModel(this);

    ListView1View = new EntryListView(*ListView1, this);
    ListView1View->setObjectName(QStringLiteral("ListView1"));
    ListView1View->setGeometry(Twips::rect(120, 120, 7800, 1335));
    ListView1View->setToolTip(QStringLiteral(
        "Double-click item to play it. Move | line to right and out of window to reveal full names."));
    ListView3View = new EntryListView(*ListView3, this);
    ListView3View->setObjectName(QStringLiteral("ListView3"));
    ListView3View->setGeometry(Twips::rect(120, 2560, 7800, 1335));

    // Each button gets its object name, the larger bold font and a twip rectangle. autoDefault is
    // turned off so that no button becomes a default button.
    const auto button = [this](const char* name, const char* caption, QRect geometry) {
        auto* pushButton = new QPushButton(QString::fromUtf8(caption), this);
        pushButton->setObjectName(QLatin1String(name));
        pushButton->setFont(buttonFont());
        pushButton->setGeometry(geometry);
        pushButton->setAutoDefault(false);
        return pushButton;
    };
    PushButton5 = button("PushButton5", "Add MP3 File(s)", Twips::rect(120, 1550, 3840, 405));
    PushButton2 = button("PushButton2", "Add All MP3 File(s) In Folder", Twips::rect(4080, 1550, 3840, 405));
    PushButton11 = button("PushButton11", "Clear List", Twips::rect(120, 2060, 3840, 405));
    PushButton3 = button("PushButton3", "Load Sample/Example Files", Twips::rect(4080, 2060, 3840, 405));
    PushButton15 = button("PushButton15", "Add Folder(s)", Twips::rect(120, 3990, 3840, 405));
    PushButton21 = button("PushButton21", "Add All Subfolders In Folder", Twips::rect(4080, 3990, 3840, 405));
    PushButton10 = button("PushButton10", "Clear List", Twips::rect(120, 4500, 3840, 405));
    PushButton9 = button("PushButton9", "Help", Twips::rect(4080, 4500, 3840, 405));

    Frame1 = new QGroupBox(QStringLiteral("Random Option"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setGeometry(Twips::rect(8040, 0, 7800, 705));
    Option1 = new QRadioButton(QStringLiteral("Play randomly"), Frame1);
    Option1->setObjectName(QStringLiteral("Option1"));
    Option1->setGeometry(Twips::rect(240, 300, 1695, 255));
    Option2 = new QRadioButton(QStringLiteral("Play in order"), Frame1);
    Option2->setObjectName(QStringLiteral("Option2"));
    Option2->setGeometry(Twips::rect(2280, 300, 1695, 255));
    // A QButtonGroup is exclusive by default, so checking one option unchecks the other;
    // setOptionValue relies on this.
    auto* options = new QButtonGroup(Frame1);
    options->addButton(Option1);
    options->addButton(Option2);

    Frame4 = new QGroupBox(
        QStringLiteral("How many seconds of the intro would you like to play before next song"), this);
    Frame4->setObjectName(QStringLiteral("Frame4"));
    Frame4->setGeometry(Twips::rect(8040, 750, 7800, 800));
    Text1 = new QLineEdit(Frame4);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setGeometry(Twips::rect(240, 300, 7320, 345));

    Frame3 = new QGroupBox(QStringLiteral("Volume Control"), this);
    Frame3->setObjectName(QStringLiteral("Frame3"));
    Frame3->setGeometry(Twips::rect(8040, 1580, 7800, 795));
    Slider1 = new QSlider(Qt::Horizontal, Frame3);
    Slider1->setObjectName(QStringLiteral("Slider1"));
    Slider1->setGeometry(Twips::rect(540, 300, 6555, 315));
    // The slider runs from 0 to 100, with a tick every 10.
    Slider1->setRange(0, 100);
    Slider1->setTickPosition(QSlider::TicksBelow);
    Slider1->setTickInterval(10);
    Label2 = new QLabel(QStringLiteral("Min."), Frame3);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setGeometry(Twips::rect(150, 360, 375, 195));
    Label3 = new QLabel(QStringLiteral("Max."), Frame3);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label3->setGeometry(Twips::rect(7170, 345, 405, 225));

    PushButton1 = button("PushButton1", "Start Playing (Ctrl+Shift+X)", Twips::rect(8040, 2460, 7800, 405));
    PushButton4 = button("PushButton4", "Pause (Ctrl+Shift+C)", Twips::rect(8040, 2970, 7800, 405));
    PushButton6 = button("PushButton6", "Previous MP3 (Ctrl+Shift+Z)", Twips::rect(8040, 3480, 7800, 405));
    PushButton7 = button("PushButton7", "Next MP3 (Ctrl+Shift+B)", Twips::rect(8040, 3990, 7800, 405));
    PushButton8 =
        button("PushButton8", "Delete Playing MP3 File To Recycling Bin", Twips::rect(8040, 4500, 7800, 405));

    // The group boxes, the options and the labels are painted white.
    for (QWidget* widget :
         std::initializer_list<QWidget*>{Frame1, Frame3, Frame4, Option1, Option2, Label2, Label3}) {
        setWhiteBackground(widget);
    }

    StatusLine = new QLabel(this);
    StatusLine->setObjectName(QStringLiteral("StatusLine"));
    // The status line sits just under the twip client area, 120 twips in from each side (15960 -
    // 240 = 15720 twips wide), and is 2 pixels shorter than its strip.
    StatusLine->setGeometry(Twips::toPixels(120), Twips::toPixels(ClientHeightTwips),
                            Twips::toPixels(ClientWidthTwips - 240), StatusLineHeight - 2);
    // Plain text, so file names holding < or & show as written, not as markup.
    StatusLine->setTextFormat(Qt::PlainText);
    StatusLine->setFont(QFont(QStringLiteral("Arial"), 9));

    tmrTimer = new QTimer(this);
    tmrTimer->setObjectName(QStringLiteral("tmrTimer"));
    tmrTimer->setInterval(100);
    // An interval of 0 makes the timer fire on the first event-loop turn after it is started;
    // Timer1_Timer stops it on that tick, so it fires only once.
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(0);
}

void Form1::connectEvents() {
    // toggled fires for the option checked and for the one unchecked; reacting only to checked
    // keeps to one store per change.
    connect(Option1, &QRadioButton::toggled, this, [this](bool checked) {
        if (checked) {
            Option1_Click();
        }
    });
    connect(Option2, &QRadioButton::toggled, this, [this](bool checked) {
        if (checked) {
            Option2_Click();
        }
    });
    // textChanged also fires when code sets the text, so a programmatic set is stored as well.
    connect(Text1, &QLineEdit::textChanged, this, [this] { Text1_Change(); });
    connect(Slider1, &QSlider::valueChanged, this, [this] { Slider1_Change(); });
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1_Timer(); });

    // Only the correlation object's pointer is kept, because CorrelateListviewsWrapper forwards to
    // it.
    m_listCorrelation = new ListCorrelation(*this);
    new ListInteraction(*this);
    connect(PushButton2, &QPushButton::clicked, this, [this] { PushButton2_Click(); });
    connect(PushButton3, &QPushButton::clicked, this, [this] { PushButton3_Click(); });
    connect(PushButton5, &QPushButton::clicked, this, [this] { PushButton5_Click(); });
    connect(PushButton10, &QPushButton::clicked, this, [this] { PushButton10_Click(); });
    connect(PushButton11, &QPushButton::clicked, this, [this] { PushButton11_Click(); });
    connect(PushButton15, &QPushButton::clicked, this, [this] { PushButton15_Click(); });
    connect(PushButton21, &QPushButton::clicked, this, [this] { PushButton21_Click(); });
    connect(PushButton9, &QPushButton::clicked, this, [this] { PushButton9_Click(); });
    PointerFeedback::install(*this);
}

void Form1::CorrelateListviewsWrapper() {
    m_listCorrelation->CorrelateListviewsWrapper();
}

void Form1::PushButton2_Click() {
    PlaylistCommands::PushButton2_Click(*this);
}

void Form1::PushButton3_Click() {
    PlaylistCommands::PushButton3_Click(*this);
}

void Form1::PushButton5_Click() {
    PlaylistCommands::PushButton5_Click(*this);
}

void Form1::PushButton10_Click() {
    PlaylistCommands::PushButton10_Click(*this);
}

void Form1::PushButton11_Click() {
    PlaylistCommands::PushButton11_Click(*this);
}

void Form1::PushButton15_Click() {
    PlaylistCommands::PushButton15_Click(*this);
}

void Form1::PushButton21_Click() {
    PlaylistCommands::PushButton21_Click(*this);
}

void Form1::handle(const std::function<void()>& body) {
    try {
        // An exception of any type is caught, and the box's text comes from
        // currentFailureDescription, called while still inside the catch.
        body();
    } catch (...) {
        // No failure of a handler may end the program: it is shown, and the program goes on.
        m_services.prompts.message(applicationTitle(QLatin1String(ProductName)), currentFailureDescription(),
                                   Prompts::Icon::Warning);
    }
}

void Form1::Form_Load() {
    Startup::run(*this);
}

// m_closing makes Shutdown run only once, however many times closing is asked for.
void Form1::Form_QueryUnload() {
    if (m_closing) {
        return;
    }
    m_closing = true;
    Shutdown::run(*this);
}

// Runs inside handle, so a failed save shows a box instead of escaping.
void Form1::saveLists() {
    handle([this] { Shutdown::saveLists(*this); });
}

// Stores both options' checked states together, whichever option changed.
void Form1::Option1_Click() {
    handle([this] {
        PlaybackSettings::storeOrderOptions(m_services.settings, Option1->isChecked(), Option2->isChecked());
    });
}

// Same store as Option1: both states are written, whichever option was clicked.
void Form1::Option2_Click() {
    Option1_Click();
}

void Form1::Text1_Change() {
    // Stores the field's text as it stands after each change, keystroke by keystroke.
    handle([this] { PlaybackSettings::storeIntroLength(m_services.settings, Text1->text()); });
}

void Form1::Slider1_Change() {
    handle([this] {
        // The caption, the stored value and the playing volume follow each slider move, in that
        // order.
        Frame3->setTitle(PlaybackSettings::volumeCaption(Slider1->value()));
        PlaybackSettings::storeVolume(m_services.settings, Slider1->value());
        Transport::applyVolume(*this);
    });
}

void Form1::Timer1_Timer() {
    // The first tick after start-up sets up the global hot keys, once.
    Timer1->stop();
    // The timer is stopped before the desktop set-up runs, so that set-up cannot be reached by a
    // second tick.
    m_desktop->Timer1_Timer();
}

// The operation names Form1 and PushButton9_Click, and the step carries the number 100; these are
// the path and step that ErrorReport::show writes into its "in … at line …" text.
void Form1::PushButton9_Click() {
    ReportingOperation op(m_errorReport, ReportingOperation::path(QStringLiteral("Form1"),
                                                                  QStringLiteral("PushButton9_Click")));
    op.step(100, [this] { HelpMessage::show(m_services.prompts); });
}

void Form1::setOptionValue(QRadioButton* option, bool value) {
    // Already in the wanted state: returns without touching the group.
    if (option->isChecked() == value) {
        return;
    }
    // Checking needs no trick, because the exclusive group unchecks the other option by itself.
    if (value) {
        option->setChecked(true);
        return;
    }
    // An exclusive group never lets its checked button go; lift that for a moment.
    QButtonGroup* group = option->group();
    // Afterwards neither option may be checked; exclusivity is back only for later clicks.
    group->setExclusive(false);
    option->setChecked(false);
    group->setExclusive(true);
}

void Form1::setMousePointer(int value) {
    m_mousePointer = value;
    // BusyPointer shows the wait cursor. CustomPointer uses customPointer when it is set,
    // otherwise a pointing hand. Any other value clears the form's cursor. m_mousePointer keeps
    // the value asked for, whichever cursor results.
    if (value == BusyPointer) {
        setCursor(Qt::WaitCursor);
    } else if (value == CustomPointer) {
        setCursor(customPointer.value_or(QCursor(Qt::PointingHandCursor)));
    } else {
        unsetCursor();
    }
}

void Form1::showStatus(const QString& text) {
    // Long text is cut in the middle to fit the label's width, so both ends of a path stay
    // visible; the tool tip keeps the full text.
    StatusLine->setText(StatusLine->fontMetrics().elidedText(text, Qt::ElideMiddle, StatusLine->width()));
    StatusLine->setToolTip(text);
}

void Form1::closeEvent(QCloseEvent* event) {
    // Every close is accepted; Form_QueryUnload's guard keeps the shutdown to one run.
    Form_QueryUnload();
    event->accept();
}

} // namespace Brindlecue
