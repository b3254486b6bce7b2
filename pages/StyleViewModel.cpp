#include "pages/StyleViewModel.h"

#include "engine/ProcessingMode.h"
#include "engine/Settings.h"
#include "pages/StoredListEdit.h"
#include "engine/UnicodeText.h"

StyleViewModel::StyleViewModel(Settings& settings)
    : m_settings(settings)
    , m_selectedModeId(settings.selectedMode())
    , m_smartFormatting(settings.smartFormatting())
{ }

void StyleViewModel::handleAppear()
{
    m_selectedModeId = m_settings.selectedMode();
    m_smartFormatting = m_settings.smartFormatting();
    loadCustomModes();
    if (m_selectedModeId == QLatin1String(retiredModeId))
        select(QString::fromLatin1(fallbackModeId));
}

void StyleViewModel::loadCustomModes()
{
    if (auto stored = m_settings.pageCustomModes())
        m_customModes = *stored;
}

void StyleViewModel::selectBuiltInMode(const QString& id)
{
    select(id);
}

void StyleViewModel::selectCustomMode(const CustomMode& mode)
{
    select(mode.id);
}

void StyleViewModel::saveSmartFormatting(bool on)
{
    m_smartFormatting = on;
    m_settings.setSmartFormatting(on);
}

void StyleViewModel::addCustomMode(const CustomMode& mode)
{
    editStoredModes([&](QList<CustomMode>& modes) { modes.append(mode); });
}

void StyleViewModel::updateCustomMode(const CustomMode& mode)
{
    editStoredModes([&](QList<CustomMode>& modes) { replaceCustomMode(modes, mode); });
}

void StyleViewModel::deleteCustomMode(const CustomMode& mode)
{
    if (m_selectedModeId == mode.id)
        select(QString::fromLatin1(fallbackModeId));
    editStoredModes([&](QList<CustomMode>& modes) { removeCustomModes(modes, mode.id); });
}

QString StyleViewModel::activeModeName() const
{
    for (const ProcessingMode& mode : ProcessingMode::builtInModes()) {
        if (mode.id == m_selectedModeId)
            return mode.name;
    }
    for (const CustomMode& mode : m_customModes) {
        if (mode.id == m_selectedModeId)
            return mode.name;
    }
    return QStringLiteral("Accurate");
}

QString StyleViewModel::promptPreview(const QString& systemPrompt)
{
    const icu::UnicodeString prompt = UnicodeText::toIcu(systemPrompt);
    int32_t count = 0;
    int32_t cut = prompt.length();
    UnicodeText::forEachCharacter(prompt, [&](int32_t start, int32_t) {
        if (count++ == promptPreviewLength)
            cut = start;
    });
    if (cut == prompt.length())
        return systemPrompt;
    return systemPrompt.left(cut) + QStringLiteral("...");
}

void StyleViewModel::editStoredModes(const std::function<void(QList<CustomMode>&)>& edit)
{
    editStoredList(
        m_settings, Settings::customModesKey, m_customModes, [this] { return m_settings.pageCustomModes(); },
        [&](QList<CustomMode>& modes) {
            edit(modes);
            return true;
        },
        [this] { m_settings.setCustomModes(m_customModes); });
}

void StyleViewModel::select(const QString& id)
{
    m_selectedModeId = id;
    m_settings.setSelectedMode(id);
}
