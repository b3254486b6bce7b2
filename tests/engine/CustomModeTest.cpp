#include "engine/CustomMode.h"

#include "tests/support/QtPrinters.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

namespace {

QJsonObject object(const char* json)
{
    return QJsonDocument::fromJson(json).object();
}

const CustomMode email{"1", "E-post", "Skriv som e-post", "envelope"};
const CustomMode shorter{"2", "Kortare", "Gjør teksten kortere", "text.bubble"};
const CustomMode formal{"3", "Formell", "Skriv formelt", "doc.plaintext"};

} // namespace

TEST(CustomMode, fromDictionaryNeedsIdNameAndPrompt)
{
    EXPECT_EQ(CustomMode::fromDictionary(object(R"({"id":"1","name":"E-post","systemPrompt":"p","icon":"globe"})")),
              (CustomMode{"1", "E-post", "p", "globe"}));
    EXPECT_EQ(CustomMode::fromDictionary(object(R"({"id":"1","name":"E-post","systemPrompt":"p"})"))->icon, "sparkles");
    EXPECT_EQ(CustomMode::fromDictionary(object(R"({"id":"1","name":"E-post","systemPrompt":"p","icon":7})"))->icon,
              "sparkles");
    for (const char* incomplete : {R"({"name":"E-post","systemPrompt":"p"})", R"({"id":"1","systemPrompt":"p"})",
                                   R"({"id":"1","name":"E-post"})", R"({"id":1,"name":"E-post","systemPrompt":"p"})",
                                   R"({"id":"1","name":"E-post","systemPrompt":null})"}) {
        SCOPED_TRACE(incomplete);
        EXPECT_EQ(CustomMode::fromDictionary(object(incomplete)), std::nullopt);
    }
}

TEST(CustomMode, theDictionaryRoundTrips)
{
    EXPECT_EQ(CustomMode::fromDictionary(formal.toDictionary()), formal);
    EXPECT_EQ(formal.toDictionary().keys(), (QStringList{"icon", "id", "name", "systemPrompt"}));
}

TEST(CustomMode, editReplacesTheFirstWithTheIdInPlace)
{
    QList<CustomMode> modes{email, shorter, formal, shorter};
    const CustomMode renamed{"2", "Kort", "Kort, takk", "lightbulb"};
    replaceCustomMode(modes, renamed);
    EXPECT_EQ(modes, (QList<CustomMode>{email, renamed, formal, shorter}));

    replaceCustomMode(modes, CustomMode{"9", "Ingen", "p", "globe"});
    EXPECT_EQ(modes, (QList<CustomMode>{email, renamed, formal, shorter}));
}

TEST(CustomMode, deleteRemovesEveryModeWithTheId)
{
    QList<CustomMode> modes{shorter, email, shorter, formal};
    removeCustomModes(modes, "2");
    EXPECT_EQ(modes, (QList<CustomMode>{email, formal}));
    removeCustomModes(modes, "9");
    EXPECT_EQ(modes, (QList<CustomMode>{email, formal}));
}
