#include "engine/LanguageHintWords.h"

namespace LanguageHintWords {

namespace {

QSet<QString> setOf(std::initializer_list<const char*> words)
{
    QSet<QString> set;
    for (const char* word : words)
        set.insert(QString::fromUtf8(word));
    return set;
}

QSet<QString> danish()
{
    return setOf({// names
                  "Mette", "Søren", "Jens", "Rasmus", "Frederik", "Kirsten", "Nielsen", "Jensen", "Hansen", "Pedersen",
                  // cities and city districts
                  "København", "Aarhus", "Odense", "Aalborg", "Esbjerg", "Roskilde", "Vesterbro", "Nørrebro",
                  "Østerbro", "Amager", "Frederiksberg", "Christianshavn",
                  // slang
                  "hygge", "sejt", "fedt", "lækkert", "skråt", "nederen", "træls", "basse",
                  // intensifiers and swear words
                  "mega", "pisse", "skide", "vildt", "sindssygt", "fanden", "satans", "lort", "kraftedeme", "helvede",
                  "pis",
                  // loan slang
                  "cool", "nice", "fuck", "shit",
                  // companies
                  "Lego", "Maersk", "Carlsberg", "Vestas"});
}

// Bokmål.
QSet<QString> norwegian()
{
    return setOf({// names
                  "Ola", "Kari", "Ingrid", "Sigrid", "Nordmann", "Hansen", "Johansen", "Olsen", "Larsen", "Andersen",
                  "Pedersen", "Nilsen",
                  // places
                  "Oslo", "Bergen", "Trondheim", "Stavanger", "Tromsø", "Drammen", "Kristiansand", "Fredrikstad",
                  "Bodø", "Ålesund", "Grünerløkka", "Frogner",
                  // slang
                  "digg", "kødd", "kul", "chille", "sjekke", "snakkes", "fett", "kjipt",
                  // intensifiers and swear words
                  "kjempe", "sykt", "dritbra", "helt", "faen", "jævla", "helvete", "dritt", "satan", "pokker",
                  // loan slang
                  "lol", "nice", "cringe", "random", "chill",
                  // companies
                  "Equinor", "Telenor", "Vipps", "DNB", "Schibsted"});
}

QSet<QString> swedish()
{
    return setOf({// names
                  "Sven", "Lars", "Anders", "Karin", "Johansson", "Andersson", "Karlsson", "Nilsson", "Eriksson",
                  "Lindqvist",
                  // cities and city districts
                  "Stockholm", "Göteborg", "Malmö", "Uppsala", "Västerås", "Örebro", "Linköping", "Södermalm",
                  "Vasastan", "Kungsholmen", "Östermalm", "Majorna",
                  // slang and everyday colloquial words
                  "fika", "lagom", "asså", "typ", "schysst", "najs", "grymt", "sjukt", "jätte", "kompis", "mysigt",
                  "käka", "plugga", "tjena", "läget", "orka", "kanon", "guss", "shuno",
                  // companies
                  "IKEA", "Volvo", "Spotify", "Ericsson", "Klarna", "Scania", "Saab", "Husqvarna"});
}

QSet<QString> finnish()
{
    return setOf({// names
                  "Matti", "Mikko", "Juha", "Anna", "Virtanen", "Korhonen", "Nieminen", "Mäkinen", "Hämäläinen",
                  // cities
                  "Helsinki", "Espoo", "Tampere", "Vantaa", "Oulu", "Turku", "Jyväskylä", "Kuopio", "Lahti",
                  // slang
                  "moi", "moikka", "kiitti", "sika", "siisti", "jees", "kaveri", "mutsi", "faija"});
}

QSet<QString> icelandic()
{
    return setOf({// names
                  "Guðrún", "Sigurður", "Jón", "Björk", "Gunnar", "Jónsson", "Sigurðsson", "Guðmundsdóttir",
                  // places
                  "Reykjavík", "Akureyri", "Kópavogur", "Hafnarfjörður", "Selfoss", "Ísafjörður", "Húsavík",
                  "Vestmannaeyjar",
                  // slang and swear words
                  "sæll", "geggjað", "snilld", "djöfull", "andskotinn", "helvítis", "fokk"});
}

// The Norwegian names, places and companies, with a shorter slang part in Nynorsk spelling.
QSet<QString> nynorsk()
{
    return setOf({// names
                  "Ola", "Kari", "Ingrid", "Sigrid", "Nordmann", "Hansen", "Johansen", "Olsen", "Larsen", "Andersen",
                  "Pedersen", "Nilsen",
                  // places
                  "Oslo", "Bergen", "Trondheim", "Stavanger", "Tromsø", "Drammen", "Kristiansand", "Fredrikstad",
                  "Bodø", "Ålesund", "Grünerløkka", "Frogner",
                  // slang, intensifiers and swear words
                  "digg", "kødd", "kul", "kjipt", "snakkast", "sjukt", "heilt", "kjempe", "faen", "jævla", "dritt",
                  "fett",
                  // companies
                  "Equinor", "Telenor", "Vipps", "DNB", "Schibsted"});
}

} // namespace

const QHash<QString, QSet<QString>>& languageHintWords()
{
    static const QHash<QString, QSet<QString>> table = [] {
        const QSet<QString> bokmaal = norwegian();
        return QHash<QString, QSet<QString>>{
            {QStringLiteral("da"), danish()},  {QStringLiteral("no"), bokmaal},   {QStringLiteral("nb"), bokmaal},
            {QStringLiteral("sv"), swedish()}, {QStringLiteral("fi"), finnish()}, {QStringLiteral("is"), icelandic()},
            {QStringLiteral("nn"), nynorsk()},
        };
    }();
    return table;
}

const QSet<QString>& allLanguageHintWords()
{
    static const QSet<QString> all = [] {
        QSet<QString> words;
        for (const QSet<QString>& set : languageHintWords())
            words.unite(set);
        return words;
    }();
    return all;
}

QSet<QString> hintWords(const QStringList& codes)
{
    QSet<QString> words;
    const auto& table = languageHintWords();
    for (const QString& code : codes) {
        if (auto it = table.constFind(code); it != table.constEnd())
            words.unite(*it);
    }
    return words;
}

} // namespace LanguageHintWords
