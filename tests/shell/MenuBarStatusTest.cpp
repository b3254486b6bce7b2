#include "shell/MenuBarStatus.h"
#include "shell/PopoverPlacement.h"
#include "shell/StatusItem.h"
#include "tests/support/Contrast.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/Screenshot.h"
#include "tests/support/TempDir.h"
#include "ui/Palette.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

using State = RecordingManager::State;
using Mode = HotkeyListener::RecordingMode;

struct CardCase
{
    State state;
    Mode mode;
    bool hasFnHotkey;
    const char* symbol;
    const char* title;
    const char* hint;
};

// What the desktop gives: the trigger key read from a keyboard that reports it, or nothing but Ctrl+Shift+A.
KeySetup keys(bool triggerKeyWorks, const char* triggerKey = "KEY_FN")
{
    KeyboardAccess access;
    access.tap = triggerKeyWorks ? KeyboardAccess::Tap::inputDevices : KeyboardAccess::Tap::none;
    access.triggerKeyReported = triggerKeyWorks;
    access.triggerKey = QString::fromLatin1(triggerKey);
    return keySetup(access);
}

} // namespace

TEST(MenuBarStatus, theStatusCardFollowsTheStateTheListenersModeAndTheFnKey)
{
    const CardCase cases[] = {
        {State::idle, Mode::none, true, "mic", "Ready", "Hold Fn or double-tap Fn"},
        {State::idle, Mode::none, false, "mic", "Ready", "Ctrl+Shift+A to record"},
        {State::recording, Mode::pushToTalk, true, "mic.fill", "Listening...", "Release Fn to stop"},
        {State::recording, Mode::pushToTalk, false, "mic.fill", "Listening...", "Release Fn to stop"},
        // The hint follows the Fn key's state, not the gesture that started the recording.
        {State::recording, Mode::handsFree, true, "mic.fill", "Listening...", "Tap Fn to stop"},
        {State::recording, Mode::handsFree, false, "mic.fill", "Listening...", "Ctrl+Shift+A to stop"},
        {State::recording, Mode::none, true, "mic.fill", "Listening...", "Tap Fn to stop"},
        {State::transcribing, Mode::none, true, "ellipsis.circle", "Transcribing...", "Processing your speech"},
        {State::transcribing, Mode::pushToTalk, false, "ellipsis.circle", "Transcribing...", "Processing your speech"},
    };
    for (const CardCase& c : cases) {
        const MenuBarStatus::StatusCard card = MenuBarStatus::statusCard(c.state, c.mode, keys(c.hasFnHotkey));
        SCOPED_TRACE(RecordingManager::stateName(c.state).toStdString() + " " + c.hint);
        EXPECT_EQ(card.symbol, c.symbol);
        EXPECT_EQ(card.title, c.title);
        EXPECT_EQ(card.hint, c.hint);
        EXPECT_EQ(card.live, c.state == State::recording);
    }
    EXPECT_EQ(MenuBarStatus::statusCard(State::recording, Mode::none, keys(true)).colour, Palette::error());
    EXPECT_EQ(MenuBarStatus::statusCard(State::transcribing, Mode::none, keys(true)).colour, Palette::working());
}

TEST(MenuBarStatus, theEmptyHistoryHintAndTheCardsAreaFollowTheSetup)
{
    EXPECT_EQ(MenuBarStatus::emptyHistoryHint(keys(true)), "Hold Fn or double-tap Fn to dictate");
    EXPECT_EQ(MenuBarStatus::emptyHistoryHint(keys(true, "KEY_PAUSE")), "Hold Pause or double-tap Pause to dictate");
    EXPECT_EQ(MenuBarStatus::emptyHistoryHint(keys(false)), "Press Ctrl+Shift+A to dictate");
    EXPECT_EQ(MenuBarStatus::statusCard(State::idle, Mode::none, keys(true, "KEY_PAUSE")).hint,
              "Hold Pause or double-tap Pause");
    EXPECT_EQ(MenuBarStatus::cardsAreaMaxHeight(true), 100);
    EXPECT_EQ(MenuBarStatus::cardsAreaMaxHeight(false), 200);
}

TEST(StatusItem, theTrayIconShowsTheStateWithItsDescription)
{
    EXPECT_EQ(StatusItem::look(State::idle).symbol, "waveform");
    EXPECT_EQ(StatusItem::look(State::idle).description, "Vumo");
    EXPECT_EQ(StatusItem::look(State::recording).symbol, "waveform.circle.fill");
    EXPECT_EQ(StatusItem::look(State::recording).description, "Recording");
    EXPECT_EQ(StatusItem::look(State::transcribing).symbol, "ellipsis.circle");
    EXPECT_EQ(StatusItem::look(State::transcribing).description, "Transcribing");

    StatusItem item(false);
    EXPECT_EQ(item.trayIcon().toolTip(), "Vumo");
    EXPECT_FALSE(item.trayIcon().icon().isNull());
    item.updateIcon(State::transcribing);
    EXPECT_EQ(item.trayIcon().toolTip(), "Transcribing");
}

// The share of the icon's pixels, drawn over `panel`, that stand out from it by at least 3:1.
double shareThatReads(const QIcon& icon, const QColor& panel)
{
    QImage image(22, 22, QImage::Format_ARGB32);
    image.fill(panel);
    QPainter painter(&image);
    icon.paint(&painter, image.rect());
    painter.end();
    int reading = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            reading += contrastRatio(image.pixelColor(x, y), panel) >= 3.0;
    return double(reading) / (image.width() * image.height());
}

TEST(StatusItem, itsMarkReadsOnADarkAndALightPanelInEveryState)
{
    const QColor darkPanel(0x2d, 0x2d, 0x2d);
    const QColor lightPanel(0xdc, 0xda, 0xd5);
    StatusItem item(false);
    QImage sheet(3 * 44, 2 * 44, QImage::Format_ARGB32);
    QPainter sheetPainter(&sheet);
    sheetPainter.fillRect(0, 0, sheet.width(), 44, darkPanel);
    sheetPainter.fillRect(0, 44, sheet.width(), 44, lightPanel);
    for (State state : {State::idle, State::recording, State::transcribing}) {
        item.updateIcon(state);
        SCOPED_TRACE(item.currentLook().description.toStdString());
        const int x = 44 * int(state == State::recording) + 88 * int(state == State::transcribing);
        item.trayIcon().icon().paint(&sheetPainter, QRect(x + 11, 11, 22, 22));
        item.trayIcon().icon().paint(&sheetPainter, QRect(x + 11, 55, 22, 22));
        EXPECT_GE(shareThatReads(item.trayIcon().icon(), darkPanel), 0.1);
        EXPECT_GE(shareThatReads(item.trayIcon().icon(), lightPanel), 0.1);
    }
    sheetPainter.end();
    sheet.save(screenshotDirectory() + QStringLiteral("/tray-marks.png"));
}

TEST(StatusItem, aTrayThatTakesNamesGetsTheInstalledSymbolicIcons)
{
    TempDir icons;
    const QString apps = icons.path() + "/hicolor/scalable/apps";
    ASSERT_TRUE(QDir().mkpath(apps));
    for (const char* name : {"vumo-symbolic", "vumo-recording-symbolic", "vumo-transcribing-symbolic"})
        ASSERT_TRUE(QFile::copy(QStringLiteral(VUMO_SOURCE_DIR "/resources/icons/") + name + ".svg",
                                apps + '/' + name + ".svg"));
    const QStringList searchPaths = QIcon::themeSearchPaths();
    QIcon::setThemeSearchPaths(QStringList{icons.path()} + searchPaths);

    StatusItem item(true);
    EXPECT_EQ(item.trayIcon().icon().name(), "vumo-symbolic");
    item.updateIcon(State::recording);
    EXPECT_EQ(item.trayIcon().icon().name(), "vumo-recording-symbolic");
    item.updateIcon(State::transcribing);
    EXPECT_EQ(item.trayIcon().icon().name(), "vumo-transcribing-symbolic");
    QIcon::setThemeSearchPaths(searchPaths);
}

TEST(PopoverPlacement, underTheIconAboveItAtTheBottomAtThePointerWithoutOneAndAlwaysOnScreen)
{
    struct Case
    {
        const char* name;
        QRect icon;
        QPoint pointer;
        QPoint expected;
    };
    const QSize size(340, 460);
    const QRect screen(0, 24, 1280, 776); // a panel of 24 px at the top
    const Case cases[] = {
        {"centred under an icon in the middle", QRect(600, 0, 22, 22), {}, QPoint(440, 26)},
        {"pulled in at the right edge", QRect(1257, 1, 22, 22), {}, QPoint(940, 27)},
        {"pulled in at the left edge", QRect(0, 1, 22, 22), {}, QPoint(0, 27)},
        {"above an icon at the bottom", QRect(600, 778, 22, 22), {}, QPoint(440, 314)},
        {"at the pointer where the tray tells no place", QRect(), QPoint(700, 10), QPoint(530, 24)},
        {"above the pointer near the bottom", QRect(), QPoint(700, 790), QPoint(530, 326)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PopoverPlacement::topLeft(size, c.icon, c.pointer, screen), c.expected);
    }
    EXPECT_EQ(PopoverPlacement::topLeft(size, QRect(10, 10, 22, 22), {}, QRect(0, 0, 300, 300)), QPoint(0, 0))
        << "a screen smaller than the popover pins it to the top left";
}
