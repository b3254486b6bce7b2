#include "engine/ServiceEndpoint.h"

#include "platform/Defaults.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

namespace {

// Sets or clears an environment variable for one scope.
class ScopedEnvironment
{
public:
    ScopedEnvironment(const char* name, const std::optional<QByteArray>& value)
        : m_name(name)
        , m_old(qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt)
    {
        value ? qputenv(name, *value) : qunsetenv(name);
    }
    ~ScopedEnvironment() { m_old ? qputenv(m_name, *m_old) : qunsetenv(m_name); }

private:
    const char* m_name;
    std::optional<QByteArray> m_old;
};

} // namespace

TEST(ServiceEndpoint, endpointURLAllowsHttpsAndLoopbackHttpOnly)
{
    struct Case
    {
        const char* base;
        bool allowed;
    };
    const Case cases[] = {
        {"https://api.example.com", true},
        {"HTTPS://API.EXAMPLE.COM", true},
        {"https://api.example.com:8443", true},
        {"http://localhost:8080", true},
        {"http://LocalHost", true},
        {"http://127.0.0.1:5000", true},
        {"http://127.200.3.4", true},
        {"http://[::1]:5000", true},
        {"http://api.example.com", false},
        {"http://10.0.0.1", false},
        {"http://128.0.0.1", false},
        {"http://localhost.example.com", false},
        {"http://127.0.0.1.example.com", false},
        {"ftp://127.0.0.1", false},
        {"ws://localhost", false},
        {"", false},
        {"api.example.com", false},
        {"https://", false},
        {"https://api example.com", false},
        {"https://exa mple.com", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.base);
        const std::optional<QUrl> url = ServiceEndpoint::endpointURL(QString::fromLatin1(c.base), "/api/auth/me");
        EXPECT_EQ(url.has_value(), c.allowed);
        if (url) {
            EXPECT_EQ(url->path(), QStringLiteral("/api/auth/me"));
        }
    }
}

TEST(ServiceEndpoint, pathIsAppendedAsPlainText)
{
    EXPECT_EQ(ServiceEndpoint::endpointURL("https://api.example.com", "/api/sync/stats/increment")->toString(),
              QStringLiteral("https://api.example.com/api/sync/stats/increment"));
    EXPECT_EQ(ServiceEndpoint::endpointURL("https://api.example.com/v2", "/api/process")->toString(),
              QStringLiteral("https://api.example.com/v2/api/process"));
}

TEST(ServiceEndpoint, theDefaultBuildNamesNoServiceAndAnEmptyAddressIsNone)
{
    EXPECT_FALSE(ServiceEndpoint::isSet(ServiceEndpoint::builtInBaseURL()));
    EXPECT_FALSE(ServiceEndpoint::isSet(" "));
    EXPECT_TRUE(ServiceEndpoint::isSet("https://api.example.com"));
}

TEST(ServiceEndpoint, environmentComesFirstThenSettingThenBuild)
{
    TempDir dir;
    Defaults standard(Defaults::standardDomain, dir.path());
    const char* variable = ServiceEndpoint::environmentVariable;
    {
        ScopedEnvironment unset(variable, std::nullopt);
        EXPECT_EQ(ServiceEndpoint::configuredBaseURL(standard), ServiceEndpoint::builtInBaseURL());
        standard.setString(ServiceEndpoint::settingsKey, "");
        EXPECT_EQ(ServiceEndpoint::configuredBaseURL(standard), ServiceEndpoint::builtInBaseURL());
        standard.setString(ServiceEndpoint::settingsKey, "https://from.settings");
        EXPECT_EQ(ServiceEndpoint::configuredBaseURL(standard), QStringLiteral("https://from.settings"));
    }
    {
        ScopedEnvironment empty(variable, QByteArray());
        EXPECT_EQ(ServiceEndpoint::configuredBaseURL(standard), QStringLiteral("https://from.settings"));
    }
    {
        ScopedEnvironment set(variable, QByteArray("http://127.0.0.1:9"));
        EXPECT_EQ(ServiceEndpoint::configuredBaseURL(standard), QStringLiteral("http://127.0.0.1:9"));
    }
    {
        ScopedEnvironment unset(variable, std::nullopt);
        standard.setBoolean(ServiceEndpoint::settingsKey, true); // not a string: ignored
        EXPECT_EQ(ServiceEndpoint::configuredBaseURL(standard), ServiceEndpoint::builtInBaseURL());
    }
}
