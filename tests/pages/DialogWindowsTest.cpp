// Every dialog, alert and editor sheet is a transient window of the one that opened it, with a close
// button and no minimise or maximise button.

#include "pages/ModeEditorSheet.h"
#include "pages/SnippetEditorSheet.h"
#include "ui/Alert.h"
#include "ui/GuidanceDialog.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

void expectCloseOnlyDialogOf(const QWidget& dialog, const QWidget& owner)
{
    EXPECT_EQ(dialog.parentWidget(), &owner) << "transient for the window that opened it";
    EXPECT_EQ(dialog.windowType(), Qt::Dialog);
    const Qt::WindowFlags flags = dialog.windowFlags();
    EXPECT_TRUE(flags & Qt::CustomizeWindowHint) << "only the buttons named here";
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
}

} // namespace

TEST(DialogWindows, everyDialogIsACloseOnlyWindowOfItsOwner)
{
    QWidget owner;
    {
        SCOPED_TRACE("guidance");
        auto dialog = std::make_unique<GuidanceDialog>(SystemSettings::Guidance{QStringLiteral("Do this."), {}}, &owner);
        expectCloseOnlyDialogOf(*dialog, owner);
    }
    {
        SCOPED_TRACE("alert");
        QPointer<QMessageBox> alert = openAlert(QStringLiteral("Title"), QStringLiteral("Message"), &owner);
        ASSERT_FALSE(alert.isNull());
        expectCloseOnlyDialogOf(*alert, owner);
        delete alert;
    }
    {
        SCOPED_TRACE("mode editor");
        ModeEditorSheet sheet(std::nullopt, [](const CustomMode&) { }, &owner);
        expectCloseOnlyDialogOf(sheet, owner);
    }
    {
        SCOPED_TRACE("snippet editor");
        SnippetEditorSheet sheet(std::nullopt, {}, [](const QString&, const QString&) { }, &owner);
        expectCloseOnlyDialogOf(sheet, owner);
    }
}

TEST(DialogWindows, theGuidanceCloseButtonClosesAndDeletesIt)
{
    QWidget owner;
    QPointer<GuidanceDialog> dialog
        = GuidanceDialog::showGuidance(SystemSettings::Guidance{QStringLiteral("Do this."), QStringLiteral("do this")}, &owner);
    ASSERT_TRUE(dialog->isVisible());
    QPushButton* close = nullptr;
    for (QAbstractButton* button : dialog->findChild<QDialogButtonBox*>()->buttons()) {
        if (button->text() == QStringLiteral("Close"))
            close = qobject_cast<QPushButton*>(button);
    }
    ASSERT_NE(close, nullptr);
    close->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(dialog.isNull());
}
