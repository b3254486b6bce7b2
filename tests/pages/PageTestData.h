#pragma once

#include "engine/CustomMode.h"
#include "engine/HistoryStore.h"

#include <QDateTime>
#include <QList>
#include <QTimeZone>

// Realistic page contents: a week of Norwegian and Swedish dictations and three custom modes.
namespace PageTestData {

inline const QTimeZone& oslo()
{
    static const QTimeZone zone("Europe/Oslo");
    return zone;
}

// Friday 7 June 2024, 15:40 in Oslo.
inline QDateTime now()
{
    return QDateTime(QDate(2024, 6, 7), QTime(15, 40), oslo());
}

// Newest first, as the history keeps them; every entry but the oldest two has a duration.
inline QList<HistoryStore::Entry> week()
{
    struct Row
    {
        int daysAgo;
        int hour;
        int minute;
        const char* text;
        double seconds; // 0: no duration stored
    };
    static const Row rows[] = {
        {0, 15, 12, "Hei Kari, jeg blir litt forsinket til møtet i dag. Jeg er der rundt kvart over fire.", 6.2},
        {0, 11, 47, "Kan du sende meg rapporten før fredag? Jeg vil gjerne se på tallene før styremøtet.", 7.9},
        {0, 9, 3, "Hej Johan, tack för igår! Jag skickar över presentationen i eftermiddag.", 5.4},
        {1, 16, 55,
         "Referat fra teammøtet: Vi gikk gjennom budsjettet for tredje kvartal og ble enige om å prioritere "
         "den nye innloggingsflyten. Ola tar kontakt med designteamet, og Siri setter opp et møte med kunden "
         "neste uke. Vi tar en ny gjennomgang av tidsplanen på mandag, og da må alle ha lest gjennom "
         "kravdokumentet.",
         31.5},
        {1, 13, 20, "Kom ihåg att boka tvättstugan till lördag förmiddag.", 3.8},
        {1, 8, 41, "Husk å kjøpe melk, brød og egg på vei hjem.", 3.1},
        {2, 14, 2, "Mötet är flyttat till klockan tre, samma rum som vanligt.", 4.4},
        {3, 10, 30, "Vi må flytte sprint-demoen til torsdag fordi halve teamet er på kurs onsdag.", 6.0},
        {3, 9, 15, "Kan vi ses över en fika på torsdag och prata om projektet?", 4.1},
        {5, 17, 48, "Takk for sist! Det var veldig hyggelig å se dere igjen.\nKlem fra Åse", 5.0},
        {6, 12, 5, "Jag har uppdaterat dokumentationen och lagt till de nya API-anropen.", 0},
        {6, 8, 59, "God morgen! Standup om fem minutter.", 0},
    };
    QList<HistoryStore::Entry> entries;
    int index = 0;
    for (const Row& row : rows) {
        const QDateTime at(now().date().addDays(-row.daysAgo), QTime(row.hour, row.minute), oslo());
        const QString id = QStringLiteral("6F1C2A3B-0000-4000-8000-%1").arg(++index, 12, 10, QLatin1Char('0'));
        entries.append({id, QString::fromUtf8(row.text), at.toUTC(),
                        row.seconds > 0 ? std::optional<double>(row.seconds) : std::nullopt});
    }
    return entries;
}

inline QList<CustomMode> threeModes()
{
    return {
        {"3E7A1C90-5B2D-4F8E-A641-9C0D2B7E5F13", "E-post",
         "Skriv om teksten som en kort og vennlig e-post på norsk "
         "bokmål. Behold alle navn, datoer og tall nøyaktig som de er.",
         "envelope"},
        {"A1B2C3D4-E5F6-4789-9ABC-DEF012345678", "Mötesanteckningar",
         "Gör om texten till mötesanteckningar på svenska med beslut och åtgärder.", "doc.plaintext"},
        {"0F9E8D7C-6B5A-4493-8271-605F4E3D2C1B", "Slack", "Kort og uformelt, som en Slack-melding.", "bubble.left"},
    };
}

} // namespace PageTestData
