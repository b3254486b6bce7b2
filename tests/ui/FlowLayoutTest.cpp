#include "ui/FlowLayout.h"

#include "tests/pages/PageProbe.h"

#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include <ostream>

inline void PrintTo(const QPoint& point, std::ostream* out)
{
    *out << '(' << point.x() << ", " << point.y() << ')';
}

inline void PrintTo(const QSize& size, std::ostream* out)
{
    *out << size.width() << " x " << size.height();
}

namespace {

struct ArrangeCase
{
    const char* name;
    QList<QSize> sizes;
    int maxWidth; // 0: no width given
    QList<QPoint> positions;
    QSize size;
};

void PrintTo(const ArrangeCase& c, std::ostream* out)
{
    *out << c.name;
}

class FlowArrangement : public testing::TestWithParam<ArrangeCase>
{ };

// A child with a fixed ideal size.
class Box final : public QWidget
{
public:
    Box(QSize size, QWidget* parent)
        : QWidget(parent)
        , m_size(size)
    { }
    QSize sizeHint() const override { return m_size; }

private:
    QSize m_size;
};

} // namespace

TEST_P(FlowArrangement, placesLikeWordsInAParagraph)
{
    const ArrangeCase& c = GetParam();
    const FlowLayout::Arrangement arrangement = FlowLayout::arrange(c.sizes, c.maxWidth, 6);
    EXPECT_EQ(arrangement.positions, c.positions);
    EXPECT_EQ(arrangement.size, c.size);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FlowArrangement,
    testing::Values(
        ArrangeCase{"thirdBreaks", {{40, 20}, {40, 20}, {40, 20}}, 100, {{0, 0}, {46, 0}, {0, 26}}, {92, 46}},
        // 50 + 6 + 30 = 86 is not past 86; the width counts the spacing after the last child.
        ArrangeCase{"endingExactlyAtTheWidthStays", {{50, 20}, {30, 20}}, 86, {{0, 0}, {56, 0}}, {92, 20}},
        ArrangeCase{"onePastTheWidthBreaks", {{50, 20}, {30, 20}}, 85, {{0, 0}, {0, 26}}, {56, 46}},
        ArrangeCase{"widerThanTheRowSitsAlone", {{150, 20}, {30, 20}}, 100, {{0, 0}, {0, 26}}, {156, 46}},
        ArrangeCase{"wideChildAfterAnotherBreaksAndSticksOut",
                    {{30, 20}, {150, 20}, {10, 20}},
                    100,
                    {{0, 0}, {0, 26}, {0, 52}},
                    {156, 72}},
        ArrangeCase{"noWidthGivenOnePerRow", {{30, 10}, {50, 12}, {20, 8}}, 0, {{0, 0}, {0, 16}, {0, 34}}, {56, 42}},
        ArrangeCase{"tallestOfARowSetsTheNextRow",
                    {{30, 10}, {30, 24}, {30, 16}, {30, 10}},
                    110,
                    {{0, 0}, {36, 0}, {72, 0}, {0, 30}},
                    {108, 40}},
        ArrangeCase{"noChildren", {}, 100, {}, {0, 0}}),
    [](const testing::TestParamInfo<ArrangeCase>& info) { return std::string(info.param.name); });

TEST(FlowLayout, placesItsWidgetsAndItsHeightFollowsItsWidth)
{
    QWidget container;
    auto* flow = new FlowLayout(6, &container);
    QList<Box*> boxes;
    for (int i = 0; i < 3; ++i) {
        boxes.append(new Box({40, 20}, &container));
        flow->addWidget(boxes.last());
    }
    EXPECT_TRUE(container.hasHeightForWidth());
    EXPECT_EQ(container.heightForWidth(100), 46);
    EXPECT_EQ(container.heightForWidth(200), 20);
    EXPECT_EQ(flow->sizeThatFits(200), QSize(138, 20));
    EXPECT_EQ(flow->sizeHint(), QSize(46, 72)); // no width: one per row

    container.resize(100, 46);
    container.show();
    PageProbe::settle();
    EXPECT_EQ(boxes[0]->geometry(), QRect(0, 0, 40, 20));
    EXPECT_EQ(boxes[1]->geometry(), QRect(46, 0, 40, 20));
    EXPECT_EQ(boxes[2]->geometry(), QRect(0, 26, 40, 20));

    // A hidden child takes no place; the others close up.
    boxes[1]->hide();
    PageProbe::settle();
    EXPECT_EQ(boxes[2]->geometry(), QRect(46, 0, 40, 20));
    EXPECT_EQ(container.heightForWidth(100), 20);
}

TEST(FlowLayout, aPageGivesItTheHeightItsRowsNeed)
{
    QWidget page;
    auto* column = new QVBoxLayout(&page);
    column->setContentsMargins(10, 10, 10, 10);
    auto* chips = new QWidget(&page);
    auto* flow = new FlowLayout(6, chips);
    for (int i = 0; i < 5; ++i)
        flow->addWidget(new Box({40, 20}, chips));
    column->addWidget(chips);
    column->addStretch(1);
    // 100 px inside the margins: two per row, three rows.
    page.resize(120, 300);
    page.show();
    PageProbe::settle();
    EXPECT_EQ(chips->width(), 100);
    EXPECT_EQ(chips->height(), 72);
    EXPECT_EQ(page.heightForWidth(120), 92);
}
