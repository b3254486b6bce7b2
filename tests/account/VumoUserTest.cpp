#include "account/VumoUser.h"

#include "tests/support/QtPrinters.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

TEST(VumoUser, decodesOnlyWithAStringId)
{
    struct Case
    {
        const char* json;
        bool decodes;
    };
    const Case cases[] = {
        {R"({"id":"u1"})", true},
        {R"({"id":""})", true},
        {R"({"id":"u1","email":null,"name":null,"referralCode":null})", true},
        {R"({"id":"u1","plan":7,"nested":{"a":1}})", true},
        {R"({"id":7})", false},
        {R"({"id":null})", false},
        {R"({"email":"a@b.no"})", false},
        {R"({"id":"u1","email":3})", false},
        {R"({"id":"u1","name":["x"]})", false},
        {R"({"id":"u1","referralCode":true})", false},
        {R"([{"id":"u1"}])", false},
        {R"("u1")", false},
        {"not json", false},
        {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        EXPECT_EQ(VumoUser::fromJson(c.json).has_value(), c.decodes);
    }
}

TEST(VumoUser, encodesOnlyTheMembersThatHaveValues)
{
    const VumoUser full{"u1", QStringLiteral("åse@example.no"), QStringLiteral("Åse"), QStringLiteral("REF")};
    EXPECT_EQ(VumoUser::fromJson(full.toJson()), full);
    const VumoUser bare{"u2", std::nullopt, QStringLiteral("Bo"), std::nullopt};
    const QJsonObject written = QJsonDocument::fromJson(bare.toJson()).object();
    EXPECT_EQ(written.keys(), (QStringList{"id", "name"}));
    EXPECT_EQ(VumoUser::fromJson(bare.toJson()), bare);
}
