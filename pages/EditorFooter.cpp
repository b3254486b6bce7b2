#include "pages/EditorFooter.h"

#include "engine/HorizontalTrim.h"
#include "ui/PageParts.h"

#include <QHBoxLayout>

#include <algorithm>

EditorFooter::EditorFooter(const QString& saveText, const Looks& looks, QWidget* parent)
    : QWidget(parent)
    , m_save(new RoundedButton(saveText, looks.save, this))
{
    QHBoxLayout* layout = PageParts::horizontalStack(this, looks.spacing);
    layout->addStretch(1);
    auto* cancel = new RoundedButton(QStringLiteral("Cancel"), looks.cancel, this);
    connect(cancel, &QAbstractButton::clicked, this, &EditorFooter::cancelClicked);
    layout->addWidget(cancel);
    connect(m_save, &QAbstractButton::clicked, this, &EditorFooter::saveClicked);
    layout->addWidget(m_save);
}

void EditorFooter::setFilledIn(const QStringList& fields)
{
    m_save->setEnabled(allFilledIn(fields));
}

bool EditorFooter::allFilledIn(const QStringList& fields)
{
    return std::all_of(fields.cbegin(), fields.cend(),
                       [](const QString& field) { return !horizontallyTrimmed(field).isEmpty(); });
}
