#pragma once

#include "shell/SidebarPage.h"

#include "ui/KitButton.h"

// One sidebar button: the page's symbol and title on a rounded highlight while selected.
class SidebarRow final : public KitButton
{
    Q_OBJECT

public:
    static constexpr int outerPadding = 8; // left and right of the highlight
    static constexpr int horizontalPadding = 12;
    static constexpr int verticalPadding = 8;
    static constexpr int symbolSize = 14;
    static constexpr int symbolFrame = 20;
    static constexpr int spacing = 10;

    explicit SidebarRow(SidebarPage page, QWidget* parent = nullptr);

    SidebarPage page() const { return m_page; }
    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintFace(QPainter& painter) override;

private:
    QFont titleFont() const;

    SidebarPage m_page;
    bool m_selected = false;
};
