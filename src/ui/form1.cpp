/*
 * Builds and runs the main window. createControls puts every control on a content widget inside a
 * scroll area, at a designed rectangle given in twips or pixels. It registers each control with a
 * DesignedLayout, together with its share of the extra room. On each resize, the content is sized
 * from the visible area and the layout's minimum, and the layout places every control; content
 * larger than the view scrolls. The form also shows the status text, the heard song's album and
 * picture, and a mouse pointer that the core's busy state overrides.
 */
#include "form1.h"

#include "core/appcore.h"
#include "core/audition/heardsong.h"
#include "core/applicationtitle.h"
#include "core/lists/pathtests.h"
#include "core/lists/playlist.h"
#include "ui/cursorfile.h"
#include "ui/designedlayout.h"
#include "ui/enterclicks.h"
#include "ui/entrylistview.h"
#include "ui/listinteraction.h"
#include "ui/overviewstrip.h"
#include "ui/pointerfeedback.h"
#include "ui/skin.h"
#include "ui/twips.h"

#include <QButtonGroup>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QCloseEvent>
#include <QGroupBox>
#include <QGuiApplication>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QSlider>

#include <initializer_list>
#include <iterator>

namespace Brindlecue {

namespace {

// These give the designed content area in twips. designedSize converts both and adds the pixel
// rows below the controls.
constexpr int ClientWidthTwips = 15960;
constexpr int ClientHeightTwips = 5010;
// This is in pixels, not twips. The status label and the small buttons in its row are 2 px
// shorter.
constexpr int StatusLineHeight = 22;
// The song's picture, album and overview under the status line.
constexpr int OverviewHeight = 64;
// The overview strip takes the rest of the picture's height, less a 1 px gap: 64 - 17 - 1 = 46 px.
constexpr int AlbumHeight = 17;

// It is set on the form, so each child without a font of its own inherits it.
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

void setWhiteBackground(QWidget* widget) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, Qt::white);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

} // namespace

Form1::Form1(AppCore& core, QWidget* parent)
    : QWidget(parent)
    , m_core(core) {
    // createControls sets all the control members here, before the binding calls, the list
    // interaction and the pointer feedback are given the form.
    createControls();
    bindTransport();
    bindOptions();
    bindLists();
    bindMoreCommands();
    m_listInteraction = std::make_unique<ListInteraction>(*this);
    PointerFeedback::install(*this);
}

Form1::~Form1() = default;

void Form1::createControls() {
    setFont(windowFont());
    m_enterClicks = new EnterClicks(this);
    m_layout = std::make_unique<DesignedLayout>(designedSize());
    m_scroll = new QScrollArea(this);
    m_scroll->setFrameShape(QFrame::NoFrame);
    // Only a frame around the controls: Tab never stops on it.
    m_scroll->setFocusPolicy(Qt::NoFocus);
    // Not resizable, because resizeEvent sets the content's size itself. That lets the content be
    // larger than the view and scroll.
    m_scroll->setWidgetResizable(false);
    m_content = new QWidget;
    m_content->setObjectName(QStringLiteral("Content"));
    m_scroll->setWidget(m_content);
    auto* fill = new QVBoxLayout(this);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(m_scroll);
    using Column = DesignedLayout::Column;
    using Share = DesignedLayout::Share;
    const auto place = [this](QWidget* control, QRect designed, Column column, Share share) {
        control->setGeometry(designed);
        m_layout->add(control, designed, column, share);
    };
    const auto placeInside = [this](QWidget* control, QRect designed, Share share) {
        control->setGeometry(designed);
        m_layout->addInside(control, designed, share);
    };
    // How each control takes the room a larger window gives: the lists grow in both ways, the
    // buttons follow them, the right column widens.
    const Share firstList{0, 0.5, 0, 0.5};
    // The lists split the extra height. With 100 px extra, the first grows by 50, and the second
    // moves down 50 and grows 50, so its bottom moves 100. The buttons under them move by 0.5 and
    // 1 to follow.
    const Share secondList{0, 0.5, 0.5, 0.5};
    // A button row splits its list's half of the extra width. The left button grows by a quarter,
    // and the right one moves and grows by a quarter, so both end where the list ends.
    const auto leftHalf = [](double moveY) { return Share{0, 0.25, moveY, 0}; };
    const auto rightHalf = [](double moveY) { return Share{0.25, 0.25, moveY, 0}; };
    const Share rightFull{0.5, 0.5, 0, 0};

    Playlist& lists = m_core.lists();
    ListView1 = new EntryListView(lists.files(), m_content);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setAccessibleName(QStringLiteral("MP3 File(s)"));
    place(ListView1, Twips::rect(120, 120, 7800, 1335), Column::Left, firstList);
    ListView1->setToolTip(
        QStringLiteral("Click an entry to play it (or to stop playing); double-click it to take "
                       "it off the list. Move | line to right and out of window to reveal "
                       "full names."));
    ListView3 = new EntryListView(lists.folders(), m_content);
    ListView3->setObjectName(QStringLiteral("ListView3"));
    ListView3->setAccessibleName(QStringLiteral("MP3 Folder(s)"));
    place(ListView3, Twips::rect(120, 2560, 7800, 1335), Column::Left, secondList);

    const auto button = [&](const char* name, const char* caption, QRect geometry, Column column,
                            Share share) {
        auto* pushButton = new QPushButton(QString::fromUtf8(caption), m_content);
        pushButton->setObjectName(QLatin1String(name));
        pushButton->setFont(buttonFont());
        // No button becomes a default button. Enter is answered instead by EnterClicks on the
        // watched button that has the focus.
        pushButton->setAutoDefault(false);
        m_enterClicks->watch(pushButton);
        place(pushButton, geometry, column, share);
        return pushButton;
    };
    PushButton5 = button("PushButton5", "Add MP3 File(s)", Twips::rect(120, 1550, 3840, 405), Column::Left,
                         leftHalf(0.5));
    PushButton2 = button("PushButton2", "Add All MP3 File(s) In Folder", Twips::rect(4080, 1550, 3840, 405),
                         Column::Left, rightHalf(0.5));
    PushButton11 =
        button("PushButton11", "Clear List", Twips::rect(120, 2060, 3840, 405), Column::Left, leftHalf(0.5));
    PushButton3 = button("PushButton3", "Load Sample/Example Files", Twips::rect(4080, 2060, 3840, 405),
                         Column::Left, rightHalf(0.5));
    PushButton15 =
        button("PushButton15", "Add Folder(s)", Twips::rect(120, 3990, 3840, 405), Column::Left, leftHalf(1));
    PushButton21 = button("PushButton21", "Add All Subfolders In Folder", Twips::rect(4080, 3990, 3840, 405),
                          Column::Left, rightHalf(1));
    PushButton10 =
        button("PushButton10", "Clear List", Twips::rect(120, 4500, 3840, 405), Column::Left, leftHalf(1));
    PushButton9 =
        button("PushButton9", "Help", Twips::rect(4080, 4500, 3840, 405), Column::Left, rightHalf(1));

    Frame1 = new QGroupBox(QStringLiteral("Random Option"), m_content);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    place(Frame1, Twips::rect(8040, 0, 7800, 705), Column::Right, rightFull);
    Option1 = new QRadioButton(QStringLiteral("Play randomly"), Frame1);
    Option1->setObjectName(QStringLiteral("Option1"));
    placeInside(Option1, Twips::rect(240, 300, 1695, 255), {});
    Option2 = new QRadioButton(QStringLiteral("Play in order"), Frame1);
    Option2->setObjectName(QStringLiteral("Option2"));
    placeInside(Option2, Twips::rect(2280, 300, 1695, 255), {});
    auto* options = new QButtonGroup(Frame1);
    options->addButton(Option1);
    options->addButton(Option2);

    Frame4 = new QGroupBox(
        QStringLiteral("How many seconds of the intro would you like to play before next song"), m_content);
    Frame4->setObjectName(QStringLiteral("Frame4"));
    place(Frame4, Twips::rect(8040, 750, 7800, 800), Column::Right, rightFull);
    Text1 = new QLineEdit(Frame4);
    Text1->setObjectName(QStringLiteral("Text1"));
    // The field has no label of its own, so the frame's question serves as its name. The validator
    // takes up to five digits with at most two decimals after a point or comma, or nothing:
    // "12,25" passes and "1.234" does not.
    Text1->setAccessibleName(Frame4->title());
    // Seconds, a fraction too ("1.5" or "1,5": rounded, and the status line says to what).
    Text1->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("([0-9]{1,5}([.,][0-9]{0,2})?)?")), Text1));
    // With growX 1, the field widens by all of the frame's extra width.
    placeInside(Text1, Twips::rect(240, 300, 7320, 345), {0, 1, 0, 0});

    Frame3 = new QGroupBox(QStringLiteral("Volume Control"), m_content);
    Frame3->setObjectName(QStringLiteral("Frame3"));
    place(Frame3, Twips::rect(8040, 1580, 7800, 795), Column::Right, rightFull);
    Slider1 = new QSlider(Qt::Horizontal, Frame3);
    Slider1->setObjectName(QStringLiteral("Slider1"));
    Slider1->setAccessibleName(QStringLiteral("Volume"));
    placeInside(Slider1, Twips::rect(540, 300, 6555, 315), {0, 1, 0, 0});
    Slider1->setRange(0, 100);
    Slider1->setTickPosition(QSlider::TicksBelow);
    Slider1->setTickInterval(10);
    Label2 = new QLabel(QStringLiteral("Min."), Frame3);
    Label2->setObjectName(QStringLiteral("Label2"));
    placeInside(Label2, Twips::rect(150, 360, 375, 195), {});
    Label3 = new QLabel(QStringLiteral("Max."), Frame3);
    Label3->setObjectName(QStringLiteral("Label3"));
    placeInside(Label3, Twips::rect(7170, 345, 405, 225), {1, 0, 0, 0});

    PushButton1 = button("PushButton1", "Start Playing (Ctrl+Shift+X)", Twips::rect(8040, 2460, 7800, 405),
                         Column::Right, rightFull);
    PushButton4 = button("PushButton4", "Pause (Ctrl+Shift+C)", Twips::rect(8040, 2970, 7800, 405),
                         Column::Right, rightFull);
    PushButton6 = button("PushButton6", "Previous MP3 (Ctrl+Shift+Z)", Twips::rect(8040, 3480, 7800, 405),
                         Column::Right, rightFull);
    PushButton7 = button("PushButton7", "Next MP3 (Ctrl+Shift+B)", Twips::rect(8040, 3990, 7800, 405),
                         Column::Right, rightFull);
    PushButton8 = button("PushButton8", "Delete Playing MP3 File To Recycling Bin",
                         Twips::rect(8040, 4500, 7800, 405), Column::Right, rightFull);

    for (QWidget* widget :
         std::initializer_list<QWidget*>{Frame1, Frame3, Frame4, Option1, Option2, Label2, Label3}) {
        setWhiteBackground(widget);
    }

    StatusLine = new QLabel(m_content);
    StatusLine->setObjectName(QStringLiteral("StatusLine"));
    StatusLine->setAccessibleName(QStringLiteral("Status"));
    // Beside the status line, under the designed controls: Play on, Keep, Undo and the intro
    // options.
    const int rowTop = Twips::toPixels(ClientHeightTwips);
    const int right = Twips::toPixels(ClientWidthTwips - 120);
    // With the share {1, 0, 1, 0}, these buttons move with all the extra width and never grow.
    const auto small = [&](const char* name, const char* caption, int width, int rightEdge) {
        auto* pushButton = new QPushButton(QString::fromUtf8(caption), m_content);
        pushButton->setObjectName(QLatin1String(name));
        pushButton->setAutoDefault(false);
        m_enterClicks->watch(pushButton);
        place(pushButton, QRect(rightEdge - width, rowTop, width, StatusLineHeight - 2), Column::Both,
              {1, 0, 1, 0});
        return pushButton;
    };
    // The buttons are placed right to left, each ending 4 px before the previous one's x, so this
    // order of calls is needed.
    OptionsButton = small("OptionsButton", "Options\u2026", 84, right);
    UndoButton = small("UndoButton", "Undo", 56, OptionsButton->x() - 4);
    KeepButton = small("KeepButton", "Keep", 56, UndoButton->x() - 4);
    PlayOnButton = small("PlayOnButton", "Play on", 64, KeepButton->x() - 4);
    // The status text runs from the left margin to 4 px before Play on. With growX 1, its right
    // end stays against Play on as both move.
    place(StatusLine,
          QRect(Twips::toPixels(120), rowTop, PlayOnButton->x() - 4 - Twips::toPixels(120),
                StatusLineHeight - 2),
          Column::Both, {0, 1, 1, 0});
    const int songTop = rowTop + StatusLineHeight;
    const int left = Twips::toPixels(120);
    Picture = new QLabel(m_content);
    Picture->setObjectName(QStringLiteral("Picture"));
    Picture->setAccessibleName(QStringLiteral("Album picture"));
    Picture->setAlignment(Qt::AlignCenter);
    Picture->setStyleSheet(
        QStringLiteral("QLabel { background: #e2e2e2; color: #999999; font-size: 28px; }"));
    place(Picture, QRect(left, songTop, OverviewHeight, OverviewHeight), Column::Both, {0, 0, 1, 0});
    // The album label and the strip start 6 px right of the picture, end at `right`, and take all
    // the extra width.
    const int besidePicture = left + OverviewHeight + 6;
    Album = new QLabel(m_content);
    Album->setObjectName(QStringLiteral("Album"));
    Album->setAccessibleName(QStringLiteral("Album"));
    Album->setTextFormat(Qt::PlainText);
    place(Album, QRect(besidePicture, songTop, right - besidePicture, AlbumHeight), Column::Both,
          {0, 1, 1, 0});
    Overview = new OverviewStrip(
        m_core.heardSong(), [this](std::function<void()> body) { command(std::move(body)); }, m_content);
    place(Overview,
          QRect(besidePicture, songTop + AlbumHeight + 1, right - besidePicture,
                OverviewHeight - AlbumHeight - 1),
          Column::Both, {0, 1, 1, 0});
    // Tab follows reading order: each list and the buttons under it, then the right column from
    // the top, then the row of the status line.
    const std::initializer_list<QWidget*> tabOrder{
        ListView1,    PushButton5,  PushButton2,  PushButton11, PushButton3,   ListView3,
        PushButton15, PushButton21, PushButton10, PushButton9,  Option1,       Option2,
        Text1,        Slider1,      PushButton1,  PushButton4,  PushButton6,   PushButton7,
        PushButton8,  PlayOnButton, KeepButton,   UndoButton,   OptionsButton, Overview};
    // Each adjacent pair is linked, so the 24 controls take 23 setTabOrder calls. The loop stops
    // when the next element would be the end.
    for (auto control = tabOrder.begin(); std::next(control) != tabOrder.end(); ++control) {
        QWidget::setTabOrder(*control, *std::next(control));
    }
    // The content and the window start at the designed size. fitToScreen can later lower the
    // minimum.
    m_content->resize(designedSize());
    setMinimumSize(designedSize());
    resize(designedSize());
    // Plain text means a file name is shown as written and never read as rich text.
    StatusLine->setTextFormat(Qt::PlainText);
    StatusLine->setFont(QFont(QStringLiteral("Arial"), 9));
}

// The height adds 22 (the status row), 64 (the picture row) and 8 more pixels to the designed
// controls.
QSize Form1::designedSize() {
    return {Twips::toPixels(ClientWidthTwips),
            Twips::toPixels(ClientHeightTwips) + StatusLineHeight + OverviewHeight + 8};
}

void Form1::fitToScreen(const QRect& available) {
    // Never larger than the screen's free area; the designed size when it fits. On a screen
    // too narrow for both columns, they go one below the other, as tall as the screen allows.
    const QSize room = available.size() - (frameGeometry().size() - size());
    // The width is the designed width or the room's, whichever is less. The height is what the
    // layout needs at that width, capped by the room. When the room is too narrow, that means one
    // column's width and both columns' height.
    const int width = std::min(designedSize().width(), room.width());
    const QSize wanted(width, std::min(m_layout->minimumFor(width).height(), room.height()));
    // The minimum never exceeds the designed size, so a stacked window's larger height is not
    // forced on the user as a least size.
    setMinimumSize(wanted.boundedTo(designedSize()));
    resize(wanted);
}

void Form1::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The content fills what is seen; smaller than its least size it scrolls.
    QSize seen = m_scroll->maximumViewportSize();
    // maximumViewportSize ignores scroll bars. When the content will be taller than the view, the
    // vertical bar appears, so its width is taken off before the layout is fitted.
    if (m_layout->minimumFor(seen.width()).height() > seen.height()) {
        seen.rwidth() -= m_scroll->verticalScrollBar()->sizeHint().width(); // it will show
    }
    const QSize content = seen.expandedTo(m_layout->minimumFor(seen.width()));
    m_content->resize(content);
    m_layout->apply(content);
    showHeardSong(); // the album's name cut to the new width
}

void Form1::applySkin() {
    Skin::apply(*this, m_core.applicationFolder());
}

void Form1::setCaptionAndIcon() {
    setWindowTitle(QLatin1String(ProductName));
    const QString icon = m_core.applicationFolder() + QStringLiteral("/brindlecue.png");
    if (PathTests::PathExists(icon)) {
        setWindowIcon(QIcon(icon));
    }
    QGuiApplication::setApplicationDisplayName(applicationTitle(QLatin1String(ProductName)));
}

void Form1::setCustomPointer(const QString& cursorFile) {
    // CursorFile::read throws AppError for an unreadable or foreign file. The throw leaves the
    // earlier pointer in place and passes to the caller.
    m_customPointer = CursorFile::read(cursorFile);
}

// The view is found by the identity of its model, so a list that neither view shows changes
// nothing.
void Form1::setColumnWidth(const EntryListModel& list, int column, int twips) {
    for (EntryListView* view : {ListView1, ListView3}) {
        if (&view->entries() == &list) {
            view->setColumnWidthTwips(column, twips);
        }
    }
}

void Form1::setMousePointer(int value) {
    m_mousePointer = value;
    showPointer();
}

bool Form1::isBusy() const {
    return m_core.isBusy();
}

void Form1::showPointer() {
    // Busy wins over the chosen value. CustomPointer uses the loaded pointer, or the pointing hand
    // when none is loaded. Any other value leaves the inherited pointer.
    if (m_core.isBusy()) {
        setCursor(Qt::WaitCursor);
    } else if (m_mousePointer == CustomPointer) {
        setCursor(m_customPointer.value_or(QCursor(Qt::PointingHandCursor)));
    } else {
        unsetCursor();
    }
}

void Form1::showStatus(const QString& text) {
    // The text is elided in the middle to the label's current width, and the tooltip keeps it
    // whole.
    StatusLine->setText(StatusLine->fontMetrics().elidedText(text, Qt::ElideMiddle, StatusLine->width()));
    StatusLine->setToolTip(text);
    // Its accessible name stays "Status"; a screen reader reads what it says from here.
    StatusLine->setAccessibleDescription(text);
}

void Form1::showHeardSong() {
    const HeardSong::Shown shown = m_core.heardSong().shown();
    QString album;
    // When no song is heard, the album text stays empty. A file that names no album gets a note
    // instead.
    if (!shown.path.isEmpty()) {
        album = shown.album.isEmpty() ? QStringLiteral("Album: not named in the file")
                                      : QStringLiteral("Album: %1").arg(shown.album);
    }
    Album->setText(Album->fontMetrics().elidedText(album, Qt::ElideRight, Album->width()));
    Album->setToolTip(album);
    Album->setAccessibleDescription(album);
    // The picture label never grows, so a call with the same picture path, such as the one from
    // each resize, needs no new load or scaling.
    if (shown.picturePath == m_shownPicture) {
        return;
    }
    m_shownPicture = shown.picturePath;
    const QPixmap picture = shown.picturePath.isEmpty() ? QPixmap() : QPixmap(shown.picturePath);
    if (picture.isNull()) {
        // No picture (or one that cannot be read): a plain note in its place.
        Picture->setPixmap({});
        Picture->setText(QStringLiteral("\u266A"));
        Picture->setAccessibleDescription(
            shown.path.isEmpty() ? QString() : QStringLiteral("The file carries no picture"));
        return;
    }
    // The picture is scaled in device pixels and then tagged with the ratio. With a ratio of 2,
    // the 64 px square holds a 128 px picture.
    const qreal ratio = devicePixelRatioF();
    QPixmap scaled = picture.scaled(Picture->size() * ratio, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    scaled.setDevicePixelRatio(ratio);
    Picture->setText({});
    Picture->setPixmap(scaled);
    Picture->setAccessibleDescription(QStringLiteral("The picture the file carries"));
}

void Form1::closeEvent(QCloseEvent* event) {
    // The core's unload runs first, and the close is always accepted.
    m_core.Form_QueryUnload();
    event->accept();
}

} // namespace Brindlecue
