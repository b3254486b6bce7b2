#pragma once

#include "platform/WebAuthSession.h"

#include <QList>

// A scripted sign-in page: records each start and lets the test end any attempt, a replaced one
// included, the way a real page could still answer late.
class FakeWebAuthSession final : public WebAuthSession
{
public:
    struct Attempt
    {
        QUrl url;
        QString callbackScheme;
        Completion completion;
    };

    bool start(const QUrl& url, const QString& callbackScheme, Completion completion) override
    {
        if (!startSucceeds)
            return false;
        attempts.append({url, callbackScheme, std::move(completion)});
        return true;
    }

    // Ends attempt `index` (the latest by default) with a callback URL or an error.
    void callBack(const QUrl& url, qsizetype index = -1) { attempt(index).completion(url, std::nullopt); }
    void fail(Error::Code code, const QString& description, qsizetype index = -1)
    {
        attempt(index).completion(std::nullopt, Error{code, description});
    }
    void endWithoutURL(qsizetype index = -1) { attempt(index).completion(std::nullopt, std::nullopt); }

    Attempt& attempt(qsizetype index = -1) { return attempts[index < 0 ? attempts.size() - 1 : index]; }

    bool startSucceeds = true;
    QList<Attempt> attempts;
};
