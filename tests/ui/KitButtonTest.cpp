#include "ui/KitButton.h"

#include "ui/Chip.h"
#include "ui/CircleIconButton.h"
#include "ui/Fonts.h"
#include "ui/IconTile.h"
#include "ui/Palette.h"
#include "ui/PlainButton.h"
#include "ui/RoundedButton.h"
#include "ui/SearchField.h"
#include "ui/ToggleSwitch.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QShortcut>
#include <QSignalSpy>
#include <QTest>

#include <functional>

#include <gtest/gtest.h>

namespace {

struct ControlCase
{
    const char* name;
    std::function<KitButton*(QWidget*)> make;
};

const ControlCase controls[] = {
    {"accent button", [](QWidget* p) { return new RoundedButton("Add", RoundedButton::accentLook(Fonts::text(13)), p); }},
    {"chip",
     [](QWidget* p) {
         auto* chip = new Chip("Norsk", p);
         Chip::Look look;
         look.fill = Palette::mutedFill();
         look.textColour = Palette::textPrimary();
         chip->setLook(look);
         return chip;
     }},
    {"round icon button", [](QWidget* p) { return circleIconLabel("xmark", 10, p); }},
    {"switch", [](QWidget* p) { return new ToggleSwitch(p); }},
    {"plain button",
     [](QWidget* p) {
         auto* face = new QHBoxLayout;
         face->setContentsMargins(16, 8, 16, 8);
         auto* button = new PlainButton(face, p);
         face->addWidget(new QLabel("Cancel", button));
         return button;
     }},
    {"icon tile", [](QWidget* p) { return new IconTile({"globe", 32, 14, true}, p); }},
};

bool nearAccent(const QColor& colour)
{
    const QColor& accent = Palette::accent();
    return std::abs(colour.red() - accent.red()) < 24 && std::abs(colour.green() - accent.green()) < 24
        && std::abs(colour.blue() - accent.blue()) < 24;
}

// On the face's middle row, at each side: the ring's accent line 1 px in, its white line 2 px in.
bool ringAtBothSides(QWidget& control)
{
    const QImage image = control.grab().toImage();
    const int y = control.height() / 2;
    const auto white = [&](int x) { return image.pixelColor(x, y).lightness() > 200; };
    const int right = control.width() - 1;
    return nearAccent(image.pixelColor(1, y)) && white(2) && nearAccent(image.pixelColor(right - 1, y))
        && white(right - 2);
}

class KitButtonTest : public testing::Test
{
protected:
    KitButtonTest()
    {
        window.resize(300, 100);
        auto* row = new QHBoxLayout(&window);
        row->addWidget(new QLineEdit(&window)); // something that takes the focus first
        window.show();
        window.activateWindow();
        QApplication::processEvents();
    }

    QWidget window;
};

} // namespace

TEST_F(KitButtonTest, everyControlTakesTabShowsTheAccentRingAndTheHandAndClicksOnSpace)
{
    for (const ControlCase& c : controls) {
        SCOPED_TRACE(c.name);
        KitButton* control = c.make(&window);
        window.layout()->addWidget(control);
        control->show();
        QApplication::processEvents();
        EXPECT_EQ(control->focusPolicy(), Qt::TabFocus);
        EXPECT_EQ(control->cursor().shape(), Qt::PointingHandCursor);
        EXPECT_FALSE(ringAtBothSides(*control));

        control->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(control->hasFocus());
        EXPECT_TRUE(ringAtBothSides(*control));
        QSignalSpy clicked(control, &QAbstractButton::clicked);
        QTest::keyClick(control, Qt::Key_Space);
        EXPECT_EQ(clicked.size(), 1);

        control->setEnabled(false);
        EXPECT_NE(control->cursor().shape(), Qt::PointingHandCursor);
        delete control;
    }
}

TEST_F(KitButtonTest, pressingDarkensTheFaceThatHoveringTintedLess)
{
    auto* button = new RoundedButton("Add", RoundedButton::accentLook(Fonts::text(13)), &window);
    window.layout()->addWidget(button);
    QApplication::processEvents();
    const auto centre = [&] { return button->grab().toImage().pixelColor(4, button->height() / 2).lightness(); };
    const int resting = centre();
    button->setDown(true);
    EXPECT_LT(centre(), resting);
}

TEST_F(KitButtonTest, anIconOnlyButtonsDescriptionIsItsTooltipAndItsAccessibleName)
{
    CircleIconButton* remove = circleIconLabel("xmark", 10, &window);
    remove->setDescription("Delete");
    EXPECT_EQ(remove->toolTip(), "Delete");
    EXPECT_EQ(remove->accessibleName(), "Delete");
}

TEST_F(KitButtonTest, escapeClearsASearchWithTextAndOtherwiseReachesTheWindow)
{
    auto* search = new SearchField("Search words...", &window);
    window.layout()->addWidget(search);
    auto* escape = new QShortcut(Qt::Key_Escape, &window);
    QSignalSpy windowEscape(escape, &QShortcut::activated);
    search->lineEdit()->setFocus();
    QApplication::processEvents();

    QTest::keyClicks(search->lineEdit(), "app");
    QTest::keyClick(search->lineEdit(), Qt::Key_Escape);
    EXPECT_EQ(search->lineEdit()->text(), "");
    EXPECT_EQ(windowEscape.size(), 0);

    QTest::keyClick(search->lineEdit(), Qt::Key_Escape);
    EXPECT_EQ(windowEscape.size(), 1);
}
