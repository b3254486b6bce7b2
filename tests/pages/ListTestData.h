#pragma once

#include "engine/SnippetEntry.h"

#include <QList>
#include <QMap>
#include <QStringList>

// Realistic contents of the Dictionary and Snippets pages: a Nordic user's words, learned words in
// three languages, and fifteen snippets.
namespace ListTestData {

// Forty words in the order they were added.
inline QStringList fortyWords()
{
    return {"Kari Nordmann", "Tromsø",      "Quenmark", "Øyvind",      "Bjørnstjerne", "Åsgårdstrand",
            "Skatteetaten",  "NAV",         "Vipps",    "BankID",      "Kubernetes",   "PostgreSQL",
            "Jönköping",     "Smörgåsbord", "Västerås", "Ærø",         "Aarhus",       "Helsingør",
            "Jyväskylä",     "Järvenpää",   "Mikkeli",  "Sørlandet",   "Lofoten",      "Fjällräven",
            "IKEA",          "Spotify",     "Klarna",   "sprint-demo", "styremøte",    "kvartalsrapport",
            "Grünerløkka",   "Majorstuen",  "Frogner",  "Gamlebyen",   "Hafslund",     "Equinor",
            "Telenor",       "Schibsted",   "Ólafur",   "Þingvellir"};
}

inline QMap<QString, QStringList> learnedWords()
{
    return {
        {"no",
         {"hyttetur", "dugnad", "matpakke", "koselig", "brunost", "kjempebra", "fredagstaco", "utepils", "påskekrim",
          "allemannsretten"}},
        {"sv", {"fika", "lagom", "mysig", "semester", "fredagsmys", "kanelbulle", "midsommar"}},
        {"en", {"stand-up", "roadmap", "pull request", "deadline", "follow-up"}},
    };
}

inline QList<SnippetEntry> fifteenSnippets()
{
    return {
        {"2B7E1516-28AE-4D2A-ABF7-158809CF4F3C", "my address", "Storgata 12B, 0155 Oslo"},
        {"6BC1BEE2-2E40-4F96-A93D-7E117393172A", "my email", "kari.nordmann@example.no"},
        {"AE2D8A57-1E03-4C49-8C9E-AC9F5FF3A4F4", "brb", "be right back"},
        {"30C81C46-A35C-4A7E-8FBC-0C3BF2D1E6D7", "omw", "on my way"},
        {"F69F2445-DF4F-4B9B-8B3F-11D2B4A0E5C9", "mvh",
         "Med vennlig hilsen\nKari Nordmann\nProsjektleder, Quenmark AS\n+47 412 34 567"},
        {"1D3A2E8F-4B6C-4F2A-9E8D-7C6B5A4F3E2D", "mvh svenska", "Med vänliga hälsningar\nKari Nordmann"},
        {"9A8B7C6D-5E4F-4A3B-8C2D-1E0F9A8B7C6D", "møtelenke", "https://meet.example.no/kari-nordmann"},
        {"3C4D5E6F-7A8B-4C9D-8E0F-1A2B3C4D5E6F", "takk for sist",
         "Takk for sist! Det var hyggelig å se deg igjen, og jeg gleder meg til neste gang vi møtes."},
        {"7E8F9A0B-1C2D-4E3F-9A4B-5C6D7E8F9A0B", "org nr", "Organisasjonsnummer: 923 609 016"},
        {"0B1C2D3E-4F5A-4B6C-8D7E-8F9A0B1C2D3E", "kontonummer", "1503.12.34567"},
        {"5A6B7C8D-9E0F-4A1B-8C2D-3E4F5A6B7C8D", "åpningstider", "Mandag–fredag 08–16, lørdag 10–14"},
        {"8D9E0F1A-2B3C-4D4E-9F5A-6B7C8D9E0F1A", "Zoom", "https://zoom.example.com/j/1234567890"},
        {"4F5A6B7C-8D9E-4F0A-8B1C-2D3E4F5A6B7C", "tack", "Tack så mycket för hjälpen!"},
        {"C2D3E4F5-A6B7-4C8D-9E0F-A1B2C3D4E5F6", "ooo",
         "Jeg er på ferie til og med 12. august og har begrenset tilgang til e-post. Ved hastesaker, kontakt "
         "Ola Hansen på ola.hansen@example.no."},
        {"E5F6A7B8-C9D0-4E1F-8A2B-3C4D5E6F7A8B", "Årsmøte", "Årsmøtet holdes torsdag 14. mars kl. 18.00 i kantina."},
    };
}

} // namespace ListTestData
